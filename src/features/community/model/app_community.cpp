/*
 * Turns the server's community JSON into the record the sheet shows: each group is read on its
 * own, and the site falls back to the default address.
 */
#include "features/community/model/app_community.h"

#include "core/json/json_text_form.h"

namespace vl {

// The maker's market-data site, the same address the external links use.
const QString AppCommunity::kDefaultSite = QStringLiteral("https://quant.vorlane.cn");

CommunityGroup CommunityGroup::fromJson(const Json& json) {
    CommunityGroup g;
    g.title = jr::str(json, "title");
    g.qr = jr::str(json, "qr");
    g.note = jr::str(json, "note");
    // Without this member `group` stays empty, and the card then draws no number row and names
    // itself "wechat".
    if (const Json* group = jr::member(json, "group")) g.group = jsonTextForm(*group);
    return g;
}

AppCommunity AppCommunity::fromJson(const Json& json) {
    AppCommunity c;
    c.wechat = CommunityGroup::fromJson(jr::object(json, "wechat"));
    c.qq = CommunityGroup::fromJson(jr::object(json, "qq"));
    c.site = jr::str(json, "site", kDefaultSite);
    return c;
}

}  // namespace vl
