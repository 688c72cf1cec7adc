/*
 * Builds the JSON text that answers a client's first contact, and the HTML of the notice page. A
 * request body is parsed, then its signature is checked, and only after both pass are the server
 * list, the package list and the system record put together. The settings supply the content, and
 * an optional test control can empty the server list or replace the packages. No call changes the
 * object, so one answer does not depend on the ones before it.
 */
#include "EntryServer.h"

#include <nlohmann/json.hpp>

#include "Form.h"
#include "GameServer.h"
#include "engine/base/Crypto.h"
#include "engine/base/Log.h"

EntryServer::EntryServer(EntrySettings settings, const TestControl* control)
    : settings_(std::move(settings)), control_(control)
{
}

std::string EntryServer::signature(const std::string& text, const std::string& salt)
{
    return engine::md5Hex(text + salt).substr(7, 8);
}

std::string EntryServer::init(const std::string& body) const
{
    const auto form = Form::parse(body);
    if (!form) return dumpAnswer({{"ok", 0}, {"msg", "请求格式错误"}});
    const std::string udid = form->text("udid");
    // The client must hash its udid with the same salt, udid first, or it gets kBadSignature
    // instead of the configured ok value.
    if (form->text("sc") != signature(udid, settings_.salt)) {
        engine::logAt(engine::LogLevel::Warning, "entry: refused a first contact with a bad signature");
        return dumpAnswer({{"ok", kBadSignature}, {"msg", "客户端校验失败，请下载正式版本"}});
    }

    nlohmann::json servers = nlohmann::json::array();
    if (!(control_ && control_->emptyServerList())) {
        // Takes what follows the last colon, so "localhost:8080" gives "8080" for the second
        // entry.
        const std::string port = settings_.gameHost.substr(settings_.gameHost.rfind(':') + 1);
        servers = {
            {{"host", settings_.gameHost}, {"id", "1"}, {"name", "一区 星辰"}, {"status", 1}},
            // The same game server under a second name, so that server choice can be tried.
            {{"host", "localhost:" + port}, {"id", "2"}, {"name", "二区 圣域"}, {"status", 2}},
            // Nothing listens here: a server under maintenance.
            {{"host", "127.0.0.1:9"}, {"id", "3"}, {"name", "三区 维护中"}, {"status", 4}},
        };
    }
    std::vector<std::string> packages = settings_.packages;
    // An override replaces the configured list as a whole; without one the configured list stays.
    if (control_) packages = control_->packages().value_or(packages);

    nlohmann::json answer = {
        {"ok", settings_.ok},
        {"token", ""},
        {"server_list", servers},
        {"system",
         {{"data_version", settings_.dataVersion},
          {"resource_url", "http://" + settings_.gameHost + "/res/"},
          {"resource_package", packages},
          {"resource_msg", "正在更新游戏资源"},
          {"url_update", settings_.updateUrl}}},
        {"affiche", settings_.affiche},
        {"wechat_tips", "关注官方公众号，获取最新活动信息"},
    };
    // An empty message leaves "msg" out of the answer instead of sending it blank.
    if (!settings_.message.empty()) answer["msg"] = settings_.message;
    return dumpAnswer(answer);
}

std::string EntryServer::affichePage(int id)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>游戏公告</title></head>\n"
           "<body><h1>游戏公告</h1><p>公告编号 " + std::to_string(id) +
           "</p><p>欢迎来到圣域！新区已经开放，祝您游戏愉快。</p></body></html>\n";
}
