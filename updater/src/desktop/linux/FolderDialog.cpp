// The folder dialog on Linux: the prompt above a tree of folders whose only
// top entry is the root (the mapped drive C:, or "/"), and OK and Cancelar.
// No files, no way to type a path or to leave the root, no way to create,
// rename or delete a folder.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "Desktop.h"

namespace {

// Of the entries beside the root only the root itself stays; it is shown by
// its full path, so that the user sees where the tree starts.
class RootOnly : public QSortFilterProxyModel {
 public:
  RootOnly(QFileSystemModel& folders, const QString& rootPath)
      : root_(folders.index(rootPath)), rootLabel_(QDir::toNativeSeparators(rootPath)) {
    setSourceModel(&folders);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    sort(0);
  }

  QModelIndex Root() const { return mapFromSource(root_); }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && mapToSource(index) == root_) return rootLabel_;
    return QSortFilterProxyModel::data(index, role);
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (parent != root_.parent()) return true;
    return sourceModel()->index(row, 0, parent) == root_;
  }

 private:
  QPersistentModelIndex root_;
  QString rootLabel_;
};

QDialogButtonBox* OkAndCancel(QDialog& dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

QTreeView* FolderTree(RootOnly& folders) {
  auto* tree = new QTreeView;
  tree->setObjectName(QStringLiteral("folderTree"));
  tree->setModel(&folders);
  tree->setRootIndex(folders.Root().parent());
  tree->setHeaderHidden(true);
  for (int column = 1; column < folders.columnCount(folders.Root()); ++column)
    tree->hideColumn(column);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setContextMenuPolicy(Qt::NoContextMenu);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setCurrentIndex(folders.Root());
  tree->expand(folders.Root());
  return tree;
}

}  // namespace

std::optional<QString> ChooseInstallFolder(QWidget* parent, const QString& prompt,
                                           const QString& root) {
  QString rootPath = QDir::cleanPath(QDir::fromNativeSeparators(root));
  if (rootPath.isEmpty()) rootPath = QStringLiteral("/");

  QFileSystemModel folders;
  folders.setReadOnly(true);
  folders.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  folders.setRootPath(rootPath);
  RootOnly shown(folders, rootPath);

  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("odDir"));
  dialog.setWindowTitle(QApplication::applicationDisplayName());
  dialog.resize(320, 360);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(prompt));
  QTreeView* tree = FolderTree(shown);
  layout->addWidget(tree);
  QDialogButtonBox* buttons = OkAndCancel(dialog);
  layout->addWidget(buttons);
  QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged,
                   [buttons](const QModelIndex& current) {
                     buttons->button(QDialogButtonBox::Ok)->setEnabled(current.isValid());
                   });

  if (dialog.exec() != QDialog::Accepted || !tree->currentIndex().isValid()) return std::nullopt;
  return QDir::toNativeSeparators(folders.filePath(shown.mapToSource(tree->currentIndex())));
}
