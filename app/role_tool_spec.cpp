// The role table and its lookups.
#include "app/role_tool_spec.h"

namespace orvane::app {
namespace {

// Holds the writing roles as one constant table, and answers every question about roles from it:
// the whole list, the row of an action, and whether an action is a role at all. Row order is what
// callers of the list see. The size 8 is also part of the header's return type, so adding a role
// means changing both; with fewer rows than the size, the rest would be silently filled with empty
// texts and a zero action.
constexpr std::array<RoleToolSpec, 8> kRoles = {{
    {"favorite_border", "高情商回复", "把聊天内容改成自然、得体、能直接发的短回复",
     "适合微信聊天、道歉、拒绝、催促和安慰。回复要像普通人正常聊天，语气舒服，但不要写成长篇解释。",
     "比如：今晚不想去聚餐，帮我自然地回一句。", ToolAction::roleWarmReply, WorkMode::edit,
     "改成普通聊天里能直接发送的自然回复：1到2句即可，口语一点，真诚得体但不要过度安抚；不要标题、列表、解释过程、长篇铺垫、书面腔和油腻表达。",
     "高情商回复模式已开启，点击麦克风说出要回复的内容，再次点击结束"},
    {"support_agent", "客服回复", "先安抚再给步骤，适合售后、咨询和解释",
     "适合客户咨询、售后解释、投诉回应和进度说明。回复会先回应情绪，再给清晰步骤和后续跟进边界。",
     "比如：客户说一直没收到货，帮我回复一下。", ToolAction::roleCustomerService, WorkMode::edit,
     "以客服人员角色回复用户：语气真诚、有耐心，先回应问题，再给出可执行步骤；不要夸大承诺，必要时说明后续跟进。",
     "客服回复模式已开启，点击麦克风说出客户问题，再次点击结束"},
    {"camera_alt_outlined", "高赞朋友圈", "轻松自然、有生活感，适合直接发布朋友圈",
     "适合日常分享、旅行、美食、工作动态和情绪表达。会保留真实内容，写得更自然、更像本人发的朋友圈。",
     "比如：今天看展很开心，帮我写一条朋友圈。", ToolAction::roleMoments, WorkMode::edit,
     "以高赞朋友圈角色改写：像本人自然分享，轻松、有生活感，有一个自然开头；保留事实，输出适合直接发布的中文文案，不要广告腔。",
     "高赞朋友圈模式已开启，点击麦克风说出要发布的内容，再次点击结束"},
    {"auto_awesome", "小红书种草", "标题更抓人，正文分点清楚，保留真实事实",
     "适合产品体验、店铺推荐、旅行攻略和好物分享。会生成更有吸引力的标题、清晰分点和自然标签，不编造体验。",
     "比如：这家咖啡店环境不错，帮我写小红书文案。", ToolAction::roleXiaohongshu, WorkMode::edit,
     "以小红书博主角色改写：标题吸引人，正文分点清楚，语气真实种草；保留事实，不编造体验，适当使用短句和标签。",
     "小红书种草模式已开启，点击麦克风说出产品或体验，再次点击结束"},
    {"mail_outline", "邮件助理", "整理成礼貌、专业、重点清楚的邮件正文",
     "适合工作邮件、合作沟通、请假申请和事项确认。会补齐称呼、重点、行动项和结尾，让表达更正式。",
     "比如：帮我写一封确认明天会议时间的邮件。", ToolAction::roleEmail, WorkMode::edit,
     "以邮件助理角色整理：生成礼貌、专业、清晰的邮件正文，包含合适称呼、重点事项和结尾；不要添加未确认事实。",
     "邮件助理模式已开启，点击麦克风说出邮件要点，再次点击结束"},
    {"work_outline", "职场汇报", "结论先行，整理进展、风险和下一步",
     "适合周报、项目同步、领导汇报和会议后总结。会按结论、进展、问题、下一步的结构整理。",
     "比如：把今天项目进展整理成发给领导的汇报。", ToolAction::roleWorkReport, WorkMode::edit,
     "以职场汇报角色整理：先给结论，再列进展、风险和下一步；语气专业克制，适合发给领导或同事，不夸大结果。",
     "职场汇报模式已开启，点击麦克风说出汇报内容，再次点击结束"},
    {"videocam_outlined", "短视频口播", "开头有钩子，句子短，节奏适合直接口播",
     "适合短视频脚本、直播开场、产品介绍和知识分享。会把内容改成短句、强节奏、适合直接念出来的口播稿。",
     "比如：帮我把这个产品卖点写成 30 秒口播。", ToolAction::roleVideoScript, WorkMode::edit,
     "以短视频口播角色改写：开头有钩子，句子短，节奏强，适合直接口播；保留事实，不编造案例或数据。",
     "短视频口播模式已开启，点击麦克风说出口播主题，再次点击结束"},
    {"terminal", "命令助手", "把需求整理为步骤或命令，并提示前置条件",
     "适合整理操作步骤、命令行任务、排查流程和执行清单。会尽量说清前置条件、风险和可执行命令。",
     "比如：帮我整理一套检查后端服务是否启动的命令。", ToolAction::roleCommandExpert, WorkMode::edit,
     "以命令助手角色整理：把用户需求转成清晰步骤或可执行命令；必要时说明前置条件和风险；不要输出未经确认的危险操作。",
     "命令助手模式已开启，点击麦克风说出要处理的任务，再次点击结束"},
}};

}  // namespace

const std::array<RoleToolSpec, 8>& roleToolSpecs() { return kRoles; }

// A linear scan that relies on each action standing in one row; roleEmail, for instance, passes
// four rows and returns the fifth. The pointer leads into the constant table, so it stays valid
// and must not be freed.
const RoleToolSpec* roleToolSpecFor(ToolAction action) {
    for (const RoleToolSpec& role : kRoles) {
        if (role.action == action) return &role;
    }
    return nullptr;
}

// Derived from the table, so a new row counts as a role without a second list to maintain.
bool isRoleToolAction(ToolAction action) { return roleToolSpecFor(action) != nullptr; }

}  // namespace orvane::app
