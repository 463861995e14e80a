#pragma once
// The program's chat groups as the server lists them, and the community site offered when a QR
// image cannot be loaded.

#include "core/json/json_reader.h"

#include <QString>
#include <optional>

namespace vl {

struct CommunityGroup {
    QString title;
    QString qr;  // address of the group's QR image
    QString note;
    std::optional<QString> group;  // the group number, in its text form

    static CommunityGroup fromJson(const Json& json);
};

struct AppCommunity {
    static const QString kDefaultSite;

    CommunityGroup wechat;
    CommunityGroup qq;
    QString site = kDefaultSite;

    static AppCommunity fromJson(const Json& json);
};

}  // namespace vl
