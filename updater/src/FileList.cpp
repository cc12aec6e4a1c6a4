#include "FileList.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <utility>

platform::Outcome FileList::Fill(const platform::Path& folder) {
  names_.clear();
  platform::FolderListing listing = platform::ListFolder(folder);
  for (platform::FolderEntry& entry : listing.entries) {
    if (entry.hidden || entry.system || entry.directory) continue;
    names_.push_back(std::move(entry.name));
  }
  Sort(names_);
  return listing.outcome;
}

void FileList::Sort(std::vector<platform::Path>& names) {
  QCollator collator{QLocale::system()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  struct Keyed {
    QString text;
    platform::Path name;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(names.size());
  for (platform::Path& name : names) {
    keyed.push_back({QString::fromStdString(platform::DisplayText(name)), std::move(name)});
  }
  std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
    const int order = collator.compare(a.text, b.text);
    if (order != 0) return order < 0;
    return a.name.native() < b.name.native();
  });
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].name);
}
