#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace quorvel {

// One line of ExifTool's output for the metadata panel.
struct TExifToolItem {
  quint32 Hash = 0;  // of tag id, group and name: the same tag has the same hash in the next read
  QString Name;
  QString Group;  // empty without grouping
  QString Value;
  int TagId = -1;
  int Order = 0;
  bool InImage = false;
  bool InSidecar = false;

  bool IsError() const { return Name == QLatin1String("Error"); }
  bool IsWarning() const { return Name == QLatin1String("Warning"); }
};

// Within a group by Order; else Error and Warning lines (Order -1) first; else by group, then Order.
bool CompareExifToolItems(const TExifToolItem &a, const TExifToolItem &b);

using TExifToolItems = std::vector<TExifToolItem>;

}  // namespace quorvel
