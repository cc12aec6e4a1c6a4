// The window's layout, the status log's highlight and counters, and the
// per-file progress bar's range rules.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <map>

#include "AppTestSupport.h"
#include "BusyBar.h"
#include "FileList.h"
#include "GradientProgressBar.h"
#include "MachineSkip.h"
#include "UPrincipal.h"

using namespace apptest;

TEST(Window, LayoutTitleAndFixedSize) {
  Sandbox box;
  FakePrompts prompts;
  TFPrincipal window(prompts, box.Options());
  EXPECT_EQ(window.windowTitle(), "Atualização dos Sistemas Norvale Tecnologia");
  EXPECT_EQ(window.size(), QSize(241, 380));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_FALSE(window.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                                       Qt::WindowSystemMenuHint));
  struct Placed {
    const char* name;
    QRect geometry;
  };
  for (const Placed& p :
       {Placed{"grp1", {8, 8, 222, 86}}, Placed{"reStatus", {0, 101, 241, 171}},
        Placed{"pbUnico", {0, 272, 241, 15}}, Placed{"pbGeral", {0, 287, 241, 43}},
        Placed{"sbBarra", {0, 330, 241, 25}}, Placed{"StatusBar1", {0, 355, 241, 25}}}) {
    EXPECT_EQ(window.findChild<QWidget*>(QLatin1String(p.name))->geometry(), p.geometry) << p.name;
  }
  const auto* exe = window.findChild<QCheckBox*>(QStringLiteral("rbExe"));
  EXPECT_EQ(exe->text(), "Arquivos de Executáveis");
  EXPECT_EQ(window.findChild<QCheckBox*>(QStringLiteral("rbDll"))->text(), "Arquivos de Dlls");
  EXPECT_EQ(window.findChild<QCheckBox*>(QStringLiteral("rbNFe"))->text(), "Arquivos da NFe");
  EXPECT_EQ(QRect(exe->x(), 0, exe->width(), exe->height()), QRect(17, 0, 184, 20));
  EXPECT_TRUE(exe->font().bold());
  EXPECT_EQ(exe->font().pixelSize(), 13);
  EXPECT_EQ(window.findChild<QTextEdit*>(QStringLiteral("reStatus"))->toPlainText(), "reStatus");
  const auto* progress = window.findChild<GradientProgressBar*>(QStringLiteral("pbUnico"));
  EXPECT_EQ(std::make_tuple(progress->minimum(), progress->maximum(), progress->position()),
            std::make_tuple(0, 100, 50));
}

TEST(Window, EachNewLineIsHighlightedByItsOwnCharacters) {
  Sandbox box;
  FakePrompts prompts;
  TFPrincipal window(prompts, box.Options());
  auto* panel = window.findChild<QTextEdit*>(QStringLiteral("reStatus"));
  panel->clear();
  const QString longLine =
      QStringLiteral("Copiando \"") + QString(120, QLatin1Char('x')) + QStringLiteral(".dll\"");
  // The character total after each line: its length plus two for the line
  // break, counted by hand (12, 23, 12, 135, 15 and 6 characters).
  struct Added {
    QString line;
    int totalAfter;
  };
  const std::vector<Added> added{{"************", 14},     {"SISTEMA GERENCIAL TARVO", 39},
                                 {"************", 53},     {longLine, 190},
                                 {"a < b and c > d", 207}, {"depois", 215}};
  QStringList lines;
  for (const Added& a : added) {
    window.AddLogLine(a.line);
    lines << a.line;
    EXPECT_EQ(window.CharacterTotal(), a.totalAfter) << a.line.toStdString();
    const QTextCursor cursor = panel->textCursor();
    EXPECT_EQ(cursor.selectedText(), a.line);
    EXPECT_EQ(cursor.position(), panel->document()->lastBlock().position());
  }
  EXPECT_EQ(window.LineCounter(), 6);
  EXPECT_EQ(panel->toPlainText(), lines.join('\n'));
  EXPECT_EQ(panel->document()->blockCount(), lines.size());
  EXPECT_EQ(panel->document()->lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
}

// A newest line that wraps is on screen as a whole, its last row at the
// bottom of the panel, while the caret stays at its start. The short files
// first fill the panel, so that every line after them needs the scroll.
TEST(Window, WrappedNewestLineIsWhollyOnScreen) {
  struct Case {
    std::string name;
    int rows;  // of its announce line, "Copiando \"<name>\""
  };
  const std::vector<Case> cases{{"c1-one.dll", 1},
                                {"c2-" + std::string(30, 'x') + ".dll", 2},
                                {"c3-" + std::string(60, 'x') + ".dll", 3}};
  Sandbox box;
  fs::create_directories(box.BackOffice());
  for (char i = '0'; i < '8'; ++i) WriteFile(box.Release() / (std::string("a") + i + ".dll"), "a");
  for (const Case& c : cases) WriteFile(box.Release() / c.name, "c");
  FakePrompts prompts;
  std::map<QString, int> rowsSeen;
  int linesBelowTheFold = 0;
  RunUpdater(prompts, box.Options(), [&](TFPrincipal& w, const QString& line) {
    auto* panel = w.findChild<QTextEdit*>(QStringLiteral("reStatus"));
    const QTextBlock block = panel->document()->lastBlock();
    const QRectF extent = panel->document()->documentLayout()->blockBoundingRect(block);
    const int top = panel->verticalScrollBar()->value();
    const int bottom = top + panel->viewport()->height();
    EXPECT_GE(extent.top(), top) << line.toStdString();
    EXPECT_LE(extent.bottom(), bottom) << line.toStdString();
    if (extent.bottom() > panel->viewport()->height()) {
      ++linesBelowTheFold;
      const qreal lastRow = block.layout()->lineAt(block.layout()->lineCount() - 1).height();
      EXPECT_GT(extent.bottom(), bottom - lastRow)
          << "its last row is not at the bottom: " << line.toStdString();
    }
    EXPECT_EQ(panel->textCursor().position(), block.position());
    EXPECT_EQ(panel->textCursor().selectedText(), line);
    rowsSeen[line] = block.layout()->lineCount();
  });
#ifndef _WIN32
  // The rows are those of the panel's font as Linux draws it (Liberation Mono
  // for Courier New); Wine's minimal platform draws another font.
  for (const Case& c : cases) {
    EXPECT_EQ(rowsSeen[QStringLiteral("Copiando \"%1\"").arg(QString::fromStdString(c.name))],
              c.rows)
        << c.name;
  }
#endif
  EXPECT_GT(linesBelowTheFold, 10);
}

// The test program loads Qt's translations as the program does: from its
// resources where they are compiled in (Windows), else from Qt's folder.
TEST(Window, QtsOwnTextsArePortuguese) {
  const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_pt_BR.qm";
  if (!QFileInfo::exists(QStringLiteral(":/translations/qtbase_pt_BR.qm")) &&
      !QFileInfo::exists(file)) {
    SKIP_OR_FAIL_IN_CI(file.toStdString() + " missing (qt6-translations-l10n)");
  }
  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Cancelar");
  Sandbox box;
  FakePrompts prompts;
  TFPrincipal window(prompts, box.Options());
  std::unique_ptr<QMenu> menu(
      window.findChild<QTextEdit*>(QStringLiteral("reStatus"))->createStandardContextMenu());
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text().split('\t').first();
  }
  EXPECT_EQ(texts, (QStringList{"&Copiar", "Selecionar tudo"}));
}

TEST(GradientProgressBar, KeepsThePositionWithinTheRange) {
  GradientProgressBar bar;
  struct Step {
    const char* what;
    int value;
    int minimum, maximum, position;
  };
  for (const Step& s :
       {Step{"position", 0, 0, 100, 0}, Step{"position", 150, 0, 100, 100},
        Step{"maximum", 40, 0, 40, 40}, Step{"maximum", -1, 0, 0, 0}, Step{"maximum", 10, 0, 10, 0},
        Step{"position", -5, 0, 10, 0}, Step{"minimum", 20, 10, 10, 10},
        Step{"maximum", 30, 10, 30, 10}, Step{"position", 30, 10, 30, 30}}) {
    const std::string what = s.what;
    if (what == "position") bar.setPosition(s.value);
    if (what == "maximum") bar.setMaximum(s.value);
    if (what == "minimum") bar.setMinimum(s.value);
    EXPECT_EQ(std::make_tuple(bar.minimum(), bar.maximum(), bar.position()),
              std::make_tuple(s.minimum, s.maximum, s.position))
        << what << " " << s.value;
  }
}

TEST(FileList, SortsCaseBlindWithTiesInByteOrder) {
  std::vector<platform::Path> names{"PROGRAMA.INI", "b.dll", "Pravex.exe", "alpha.dll",
                                    "A.exe",        "c.ini", "a.exe"};
  FileList::Sort(names);
  EXPECT_EQ(names, (std::vector<platform::Path>{"A.exe", "a.exe", "alpha.dll", "b.dll", "c.ini",
                                                "Pravex.exe", "PROGRAMA.INI"}));
}

TEST(BusyBar, SlidesRightThenBackLeft) {
  BusyBar bar;
  bar.resize(60, 10);  // ten pixels of travel for the 50-pixel band
  bar.Start();
  std::vector<int> lefts;
  for (int i = 0; i < 7; ++i) {
    bar.Advance();
    lefts.push_back(bar.BandLeft());
  }
  EXPECT_EQ(lefts, (std::vector<int>{2, 4, 6, 8, 10, 8, 6}));
}
