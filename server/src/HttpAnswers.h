#pragma once
// Small pieces of the HTTP side shared by the routes and the test controls.

#include <cstddef>
#include <string>

namespace httplib {
struct Request;
struct Response;
}

namespace answers {

bool isLoopback(const std::string& address);
void answerJson(httplib::Response& response, int status, const std::string& text);
// 404 with a JSON body that names the path.
void notFound(const httplib::Request& request, httplib::Response& response);
// Sends the first `sent` bytes of the text under its full length, then drops the connection.
void cutAfter(httplib::Response& response, std::string text, std::size_t sent, const char* type);
// A whole JSON answer, after which the connection closes: for requests whose body was not
// read to its end, so nothing of it is taken for the next request.
void answerAndClose(httplib::Response& response, int status, std::string text);
// The body follows in chunks (or in another framing than a declared length).
bool hasTransferEncoding(const httplib::Request& request);

}  // namespace answers
