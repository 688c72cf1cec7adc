#pragma once
// The answer to one send of a request, handed to the request's callback on the main thread.
// A succeeded transfer means a complete HTTP answer arrived, whatever its status code (see
// HttpClient.h for what counts as a transfer failure).

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"

namespace engine {

class HttpResponse : public Ref {
public:
    HttpResponse(HttpRequest* request, bool succeeded, long statusCode, std::string body, std::string error)
        : request_(request),
          succeeded_(succeeded),
          statusCode_(statusCode),
          body_(std::move(body)),
          error_(std::move(error)) {}

    // The request object that was sent (identity: callers compare it with requests they keep).
    HttpRequest* getRequest() const { return request_.get(); }
    bool isSucceeded() const { return succeeded_; }
    // The HTTP status of a complete answer; 0 when the transfer failed.
    long getResponseCode() const { return statusCode_; }
    const std::string& getResponseData() const { return body_; }
    // Why the transfer failed, for the log; empty on success.
    const std::string& getErrorText() const { return error_; }

    // The tag of the request answered; empty when the request is not known.
    std::string getRequestTag() const { return request_ ? request_->getTag() : std::string(); }

private:
    RefPtr<HttpRequest> request_;
    bool succeeded_;
    long statusCode_;
    std::string body_;
    std::string error_;
};

}  // namespace engine
