/*
 * Checks the JSON a client gets on first contact, by calling the entry server directly with no
 * sockets involved. Each test but the signature and notice page ones builds its settings from one
 * shared helper, signs a request body with the same salt and parses what init returns. The body's
 * signature decides between the full answer and a short refusal; a test control, when one is
 * passed, can replace parts of the full answer.
 */
#include "TestSupport.h"

namespace {

EntrySettings settings(int ok = 1)
{
    EntrySettings s;
    s.salt = test::kSalt;
    s.ok = ok;
    s.gameHost = "127.0.0.1:8600";
    s.dataVersion = 5;
    s.packages = {"gx_patch_1.zip"};
    return s;
}

}  // namespace

// The two arguments are joined before hashing, so "a" + "bc" and "" + "abc" give the same result.
// Position 7 counts from zero: the digest's first seven characters, 9001509, are skipped and the
// next eight are 83cd24fb.
TEST(EntryServer, SignatureIsEightHexCharactersFromPosition7)
{
    // MD5("abc") = 900150983cd24fb0d6963f7d28e17f72
    EXPECT_EQ(EntryServer::signature("a", "bc"), "83cd24fb");
    EXPECT_EQ(EntryServer::signature("", "abc"), "83cd24fb");
}

TEST(EntryServer, FirstContactListsServersAndTheSystemRecord)
{
    const EntryServer entry(settings(), nullptr);
    const auto answer = nlohmann::json::parse(entry.init(test::initBody("device-1")));
    EXPECT_EQ(answer["ok"], 1);
    EXPECT_TRUE(answer["token"].is_string());
    ASSERT_GE(answer["server_list"].size(), 2u);
    // A set keeps distinct values only, so its size shows that the listed servers differ in
    // status, whatever their number.
    std::set<int> statuses;
    for (const auto& server : answer["server_list"]) {
        EXPECT_TRUE(server["id"].is_string());
        EXPECT_TRUE(server["host"].is_string());
        statuses.insert(server["status"].get<int>());
    }
    EXPECT_GE(statuses.size(), 2u);
    EXPECT_EQ(answer["server_list"][0]["host"], "127.0.0.1:8600");
    EXPECT_EQ(answer["system"]["data_version"], 5);
    // The resource address is built from the same gameHost as the first server's entry.
    EXPECT_EQ(answer["system"]["resource_url"], "http://127.0.0.1:8600/res/");
    EXPECT_EQ(answer["system"]["resource_package"], nlohmann::json::array({"gx_patch_1.zip"}));
    EXPECT_TRUE(answer["system"]["url_update"].is_string());
    EXPECT_TRUE(answer["system"]["resource_msg"].is_string());
    EXPECT_TRUE(answer["affiche"].is_number_integer());
    EXPECT_FALSE(answer["wechat_tips"].get<std::string>().empty());
}

TEST(EntryServer, BadSignatureIsRefusedWithAMessage)
{
    const EntryServer entry(settings(), nullptr);
    // Three ways to fail: signed with another salt, no sc member at all, and a signature made for
    // device-2 sent with device-1's udid.
    for (const std::string& body : {test::initBody("device-1", "test", "another-salt-16c"),
                                    std::string("udid=device-1&ver=1.5.0&pfid=&channel=&pfid="),
                                    "udid=device-1&sc=" + EntryServer::signature("device-2", test::kSalt) + "&ver=1.5.0"}) {
        const auto answer = nlohmann::json::parse(entry.init(body));
        EXPECT_EQ(answer["ok"], EntryServer::kBadSignature) << body;
        EXPECT_FALSE(answer["msg"].get<std::string>().empty());
        EXPECT_FALSE(answer.contains("server_list"));
    }
}

TEST(EntryServer, StatusCodesAndTestCasesAreSelectable)
{
    // The configured status is passed through unchanged even with a valid signature, negative
    // codes and 0 included, and the message goes with it.
    for (int ok : {1, 2, -1002, -1003, 0}) {
        EntrySettings s = settings(ok);
        s.message = "有新版本";
        const auto answer = nlohmann::json::parse(EntryServer(s, nullptr).init(test::initBody("d")));
        EXPECT_EQ(answer["ok"], ok);
        EXPECT_EQ(answer["msg"], "有新版本");
    }
    TestControl control;
    // The control is changed only after the server was built, so init has to consult it on each
    // call. It is declared first because the server is given its address.
    const EntryServer entry(settings(), &control);
    control.setEmptyServerList(true);
    control.setPackages(std::vector<std::string>{"bad_truncated.zip"});
    const auto answer = nlohmann::json::parse(entry.init(test::initBody("d")));
    EXPECT_TRUE(answer["server_list"].empty());
    EXPECT_EQ(answer["system"]["resource_package"], nlohmann::json::array({"bad_truncated.zip"}));
}

TEST(EntryServer, NoticePageIsHtml)
{
    const std::string page = EntryServer::affichePage(3);
    // rfind with start 0 can match only at the very beginning, so this is a starts-with test.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("3"), std::string::npos);
}
