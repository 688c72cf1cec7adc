/*
 * Shapes the server's HTTP answers. Plain JSON replies go out whole through answerJson, while
 * cutAfter and answerAndClose stream their text from a content provider that ends by returning
 * false, on which httplib drops the connection. Two small checks, on an address and on a request's
 * framing, stand beside them.
 */
#include "HttpAnswers.h"

#include <httplib.h>

#include "GameServer.h"

namespace answers {

bool isLoopback(const std::string& address)
{
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

void answerJson(httplib::Response& response, int status, const std::string& text)
{
    response.status = status;
    response.set_content(text, "application/json; charset=utf-8");
}

void notFound(const httplib::Request& request, httplib::Response& response)
{
    answerJson(response, 404, dumpAnswer({{"ok", 0}, {"msg", "未知的请求路径 " + request.path}}));
}

void cutAfter(httplib::Response& response, std::string text, std::size_t sent, const char* type)
{
    // httplib calls the provider after this function has returned and keeps it as a copyable
    // std::function, so the text lives in a shared pointer.
    auto shared = std::make_shared<std::string>(std::move(text));
    response.set_content_provider(shared->size(), type,
                                  [shared, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      // With sent 10 of 100 bytes, the first call writes 10 and
                                      // the next, at offset 10, returns false, so the client
                                      // misses 90 announced bytes. sent must not exceed the text's
                                      // length.
                                      if (offset >= sent) return false;
                                      sink.write(shared->data() + offset, sent - offset);
                                      return true;
                                  });
}

void answerAndClose(httplib::Response& response, int status, std::string text)
{
    response.status = status;
    response.set_header("Connection", "close");
    auto shared = std::make_shared<std::string>(std::move(text));
    response.set_content_provider(shared->size(), "application/json; charset=utf-8",
                                  [shared](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      sink.write(shared->data() + offset, shared->size() - offset);
                                      return false;  // all of it is out; ending here closes
                                  });
}

bool hasTransferEncoding(const httplib::Request& request)
{
    return request.has_header("Transfer-Encoding");
}

}  // namespace answers
