// The reference service program: `reference-service --port PORT` serves the
// loopback API until stopped, with the test-only scripting endpoints on.
#include "tools/reference-service/reference_service.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr const char* kUsage = "usage: reference-service [--port PORT]\n"
                               "  Serves the service API on http://127.0.0.1:PORT (0, the default, picks a free port).\n";

std::optional<quint16> parsePort(const QStringList& arguments) {
    quint16 port = 0;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) != QLatin1String("--port") || i + 1 >= arguments.size()) return std::nullopt;
        bool ok = false;
        const uint value = arguments.at(i + 1).toUInt(&ok);
        if (!ok || value > 65535) return std::nullopt;
        port = static_cast<quint16>(value);
        ++i;
    }
    return port;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto port = parsePort(app.arguments());
    if (!port) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    orvane::tools::ReferenceService service({.admin = orvane::tools::AdminEndpoint::Enabled});
    const auto started = service.start(*port);
    if (!started.baseUrl) {
        std::fprintf(stderr, "reference-service: cannot listen on port %u: %s\n", unsigned(*port),
                     qPrintable(started.error));
        return 1;
    }
    std::printf("listening on %s\n", qPrintable(started.baseUrl->toString()));
    std::fflush(stdout);
    return app.exec();
}
