#include "mainwindow/context/ui/CommandRegistry.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The map log's command is offered only while the page has script errors to show; the other commands
// stay in their menus, greyed when the rules say no.
TEST(CommandRegistry, ACommandShownOnlyWhenEnabledFollowsTheRules) {
  QAction showErrors;
  showErrors.setObjectName(QStringLiteral("acMapShowErrors"));
  QAction refresh;
  refresh.setObjectName(QStringLiteral("acMapRefresh"));
  TCommandRegistry registry;
  registry.AddAction(&showErrors);
  registry.AddAction(&refresh);

  TActionRuleInput in;
  in.Created = in.Ready = true;
  in.MapViewExists = true;
  struct Step {
    const char *What;
    bool ScriptErrors;
    bool MapPanelShown;
  } const steps[] = {
      {"without errors", false, false},
      {"with errors", true, true},
      {"errors cleared", false, false},
      {"errors again", true, true},
  };
  for (const Step &step : steps) {
    in.MapHasScriptErrors = step.ScriptErrors;
    in.MapPanelShown = step.MapPanelShown;
    registry.ApplyStates(in);
    EXPECT_EQ(showErrors.isVisible(), step.ScriptErrors) << step.What;
    EXPECT_EQ(showErrors.isEnabled(), step.ScriptErrors) << step.What;
    EXPECT_TRUE(refresh.isVisible()) << step.What;
    EXPECT_EQ(refresh.isEnabled(), step.MapPanelShown) << step.What;
  }
}

}  // namespace
}  // namespace quorvel
