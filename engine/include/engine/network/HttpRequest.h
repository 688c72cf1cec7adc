#pragma once
// One HTTP request as a screen fills it: URL, method, body bytes, a short text tag that the
// screen reads back when the answer comes, and the target and callback that receive the
// answer. A request can be sent again unchanged (the retry button does that), even while an
// earlier send of it is still in flight; each send gets its own answer.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { Post, Get };
    using ResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

    GX_CREATE_FUNC(HttpRequest)
    bool init() { return true; }

    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& getUrl() const { return url_; }

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }

    // The body bytes sent with a POST (form-encoded text for the game server). GET sends none.
    void setRequestData(std::string body) { body_ = std::move(body); }
    const std::string& getRequestData() const { return body_; }

    // Extra header lines ("Name: value").
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& getTag() const { return tag_; }

    // The object that receives the answer and what it runs. The client retains the target
    // from send until the answer is delivered, so a screen closed meanwhile still gets its
    // callback. Between sends the request does not own its target: a screen may keep its own
    // failed request for a retry without keeping itself alive.
    void setResponseCallback(Ref* target, ResponseCallback callback) {
        target_ = target;
        callback_ = std::move(callback);
    }
    template <class T>
    void setResponseCallback(T* target, void (T::*method)(HttpClient*, HttpResponse*)) {
        setResponseCallback(target, [target, method](HttpClient* client, HttpResponse* response) {
            (target->*method)(client, response);
        });
    }
    Ref* getTarget() const { return target_; }
    const ResponseCallback& getResponseCallback() const { return callback_; }

private:
    std::string url_;
    Type type_ = Type::Post;
    std::string body_;
    std::vector<std::string> headers_;
    std::string tag_ = "0";
    Ref* target_ = nullptr;
    ResponseCallback callback_;
};

}  // namespace engine
