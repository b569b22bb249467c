#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace quorvel {

// One input format that GPSBabel converts for a file extension.
struct TGpsBabelItem {
  QString Description;
  QString Extension;  // without dot
  QString Format;     // GPSBabel's "-i" value
  QString Options;    // further arguments after the input file
};

// The formats read through GPSBabel, in registration order; several may share an extension and are
// tried in turn.
class TGpsBabelItems {
 public:
  struct TFields {
    QString Description;
    QString Extension;
    QString Format;
    QString Options;
  };
  // Updates the entry of the same extension and format (without case), else appends one (extension
  // lowered).
  TGpsBabelItem *Add(const TFields &fields);
  // The five formats every settings load registers.
  void AddPresets();
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TGpsBabelItem *GetItem(int index) const;
  TGpsBabelItem *FindByExtension(const QString &extension) const;
  TGpsBabelItem *FindNextByExtension(const QString &extension, const TGpsBabelItem *after) const;
  TGpsBabelItem *FindByExtensionAndFormat(const QString &extension, const QString &format) const;
  void Load() {}

 private:
  std::vector<std::unique_ptr<TGpsBabelItem>> FItems;
};

// The GPSBabel arguments that convert a file to GPX: waypoints, routes and tracks.
QStringList GpsBabelArguments(const QString &format, const QString &inputFile, const QString &options,
                              const QString &outputFile);

}  // namespace quorvel
