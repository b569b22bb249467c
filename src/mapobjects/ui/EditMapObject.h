#pragma once

#include <functional>
#include <memory>

#include "common/ui/QuorvelCustomForm.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace quorvel {

class TMapObject;
class TQelColorButton;
class TSettings;

// Edits one map object (name, file or inline KML/GeoJSON, colour), or only the colour of several.
class TfrmEditMapObject : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  static std::unique_ptr<TfrmEditMapObject> CreateForOne(QWidget *owner, TSettings &settings,
                                                         const QString &inlineContent, const QString &url,
                                                         const QString &colorText, const QString &name);
  static std::unique_ptr<TfrmEditMapObject> CreateForColour(QWidget *owner, TSettings &settings,
                                                            const QString &colorText);
  ~TfrmEditMapObject() override;

  void SetCaptions() override;
  QString GetName() const;
  QString GetUrl() const;
  QString GetContentText() const;
  QString GetColorText() const;

  // Shows the url's content when it changed since it was last shown.
  void ShowUrlContent();
  void UpdateStates();
  void ChooseFile();

  // The open dialog; replaced in tests.
  std::function<QString(const QString &folder)> ChooseObjectFile;

  QLabel *lblName;
  QLineEdit *edName;
  QLabel *lblUrl;
  QLineEdit *edUrl;
  QToolButton *btnUrl;
  QLabel *lblContent;
  QPlainTextEdit *memContent;
  TQelColorButton *btnColor;

 private:
  TfrmEditMapObject(QWidget *owner, TSettings &settings);

  TSettings &FSettings;
  std::unique_ptr<TMapObject> FReader;
  QString FShownUrl;
};

}  // namespace quorvel
