#pragma once

#include "settings/Settings.h"
#include "support/SettingsHome.h"
#include "support/WriteFile.h"

#include <QByteArray>

#include <memory>

namespace quorvel {

// A store loaded from a settings file with that content; the write options are not explained first.
inline std::unique_ptr<TSettings> TestSettingsFromFile(const test::TSettingsHome &home, const QByteArray &content) {
  auto settings = home.MakeSettings();
  const QString config = home.Path(QStringLiteral("source.ini"));
  test::WriteFile(config, content);
  settings->Load(config);
  settings->ShowOptionsInitially = false;
  return settings;
}

}  // namespace quorvel
