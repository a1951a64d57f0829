/*
 * Checks that the tool enum, the role table and the grouped tool table agree with each other. The
 * enum is walked by index from zero to its count, so a new action is covered without a new line
 * here. Roles sit at the end of the enum from index 16 and are looked up in their own table, while
 * the groups must hold non-role tools. The fixed names, positions and titles guard values that
 * other data or views may rely on.
 */
#include "app/role_tool_spec.h"
#include "app/tool_action.h"
#include "app/tool_spec.h"

#include <gtest/gtest.h>

#include <set>

namespace orvane::app {
namespace {

TEST(ToolAction, NamesRoundTripAndAreStable) {
    std::set<std::string_view> names;
    for (std::size_t index = 0; index < kToolActionCount; ++index) {
        const auto action = static_cast<ToolAction>(index);
        names.insert(toolActionName(action));
        EXPECT_EQ(toolActionFromName(toolActionName(action)), action);
    }
    // Two actions sharing a name would collapse into one entry and make the set smaller than the
    // count.
    EXPECT_EQ(names.size(), kToolActionCount);
    // Stored prompt overrides are keyed by these names.
    EXPECT_EQ(toolActionName(ToolAction::roleEmail), "roleEmail");
    EXPECT_EQ(toolActionName(ToolAction::simultaneousInterpretation), "simultaneousInterpretation");
    EXPECT_EQ(static_cast<int>(ToolAction::roleWarmReply), 16);
    EXPECT_EQ(toolActionFromName("RoleEmail"), std::nullopt);
    EXPECT_EQ(toolActionFromName(""), std::nullopt);
}

TEST(RoleToolSpec, LookupsCoverExactlyTheEightRoles) {
    ASSERT_NE(roleToolSpecFor(ToolAction::roleCommandExpert), nullptr);
    // Compares addresses, so the lookup has to return the table's own element and not a copy.
    EXPECT_EQ(roleToolSpecFor(ToolAction::roleCommandExpert), &roleToolSpecs()[7]);
    EXPECT_EQ(roleToolSpecFor(ToolAction::roleEmail), &roleToolSpecs()[4]);
    EXPECT_EQ(roleToolSpecFor(ToolAction::translate), nullptr);
    EXPECT_EQ(roleToolSpecFor(ToolAction::roles), nullptr);
    EXPECT_FALSE(isRoleToolAction(ToolAction::roles));

    for (std::size_t index = 0; index < kToolActionCount; ++index) {
        const auto action = static_cast<ToolAction>(index);
        // An action inserted before the roles shifts this boundary and fails here, as does a
        // non-role action added at the end.
        EXPECT_EQ(isRoleToolAction(action), index >= 16) << toolActionName(action);
    }
    for (const RoleToolSpec& role : roleToolSpecs()) {
        EXPECT_EQ(role.workMode, WorkMode::edit) << role.title;
        EXPECT_TRUE(role.example.starts_with("比如：")) << role.title;
        EXPECT_TRUE(role.activationHint.starts_with(role.title)) << role.title;
    }
    EXPECT_EQ(roleToolSpecs()[0].title, "高情商回复");
    EXPECT_EQ(roleToolSpecs()[0].icon, "favorite_border");
}

TEST(ToolSpec, GroupsHoldTwelveDistinctTools) {
    std::set<ToolAction> actions;
    for (const ToolGroup& group : kToolGroups) {
        for (const ToolSpec& tool : group.tools) {
            actions.insert(tool.action);
            EXPECT_FALSE(isRoleToolAction(tool.action)) << tool.title;
        }
    }
    // The set drops repeats, so a tool listed twice does not help to reach twelve.
    EXPECT_EQ(actions.size(), 12u);
    EXPECT_EQ(kToolGroups[1].tools[2].title, "历史记录");
    EXPECT_EQ(kToolGroups[1].tools[2].action, ToolAction::history);
}

}  // namespace
}  // namespace orvane::app
