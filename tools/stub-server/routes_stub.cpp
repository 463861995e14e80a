// The stub server's own endpoints, for testing the server and the HTTP client against it.

#include "stub_routes.h"

#include <algorithm>

VL_STUB_ROUTES(stub) {
    // A fixture served as the envelope's data.
    server.fixture("GET", "/api/stub/sample", "stub/sample.json");

    // Answers with what it received, so a client test can check what was sent.
    auto echo = [](const vl::stub::Request& request) {
        vl::stub::Json query = vl::stub::Json::object();
        for (const auto& [key, value] : request.query.queryItems(QUrl::FullyDecoded))
            query[key.toStdString()] = value.toStdString();
        return vl::stub::Reply::ok({{"method", request.method.toStdString()},
                                    {"path", request.path.toStdString()},
                                    {"query", query},
                                    {"body", request.json()}});
    };
    for (const QByteArray method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) server.add(method, "/api/stub/echo", echo);

    // Plain downloads: "n" bytes of "x", and a redirect to the address in "to".
    server.get("/api/stub/bytes", [](const vl::stub::Request& request) {
        const int n = request.query.queryItemValue(QStringLiteral("n")).toInt();
        return vl::stub::Reply{200, QByteArray(std::max(n, 0), 'x'), "application/octet-stream"};
    });
    server.get("/api/stub/redirect", [](const vl::stub::Request& request) {
        return vl::stub::Reply::redirect(302, request.query.queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded).toUtf8());
    });
}
