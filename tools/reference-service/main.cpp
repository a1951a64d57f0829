// The reference service program: `reference-service --port PORT
// [--offer-version VERSION[+BUILD]]` serves the loopback API until stopped,
// with the test-only scripting endpoints on.
#include "tools/reference-service/reference_service.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Runs the service as a program: parseOptions turns the arguments into Options, main builds the
// service from them, starts it and then stays in the event loop. Bad arguments print the usage and
// exit with 2, a port that cannot be listened on exits with 1. The parsers return none on bad
// input and leave the reporting to main.
constexpr const char* kUsage =
    "usage: reference-service [--port PORT] [--offer-version VERSION[+BUILD]]\n"
    "  Serves the service API on http://127.0.0.1:PORT (0, the default, picks a free port).\n"
    "  --offer-version offers that release (such as 1.0.13+44; without BUILD, the build after the\n"
    "  product's) instead of the product's own version, to which checks answer \"no update\".\n";

// The defaults stand for options not given: port 0 and no offered release.
struct Options {
    quint16 port = 0;
    std::optional<orvane::tools::OfferedVersion> offered;
};

std::optional<quint16> parsePort(const QString& text) {
    bool ok = false;
    const uint value = text.toUInt(&ok);
    // The range check comes before the cast, which would otherwise wrap: 65536 would become port
    // 0.
    if (!ok || value > 65535) return std::nullopt;
    return static_cast<quint16>(value);
}

std::optional<Options> parseOptions(const QStringList& arguments) {
    Options options;
    // Arguments are read as name and value pairs after the program name, so a name without a value
    // is refused. A repeated option overwrites the earlier one.
    for (qsizetype i = 1; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size()) return std::nullopt;
        const QString& name = arguments.at(i);
        const QString& value = arguments.at(i + 1);
        if (name == QLatin1String("--port")) {
            const auto port = parsePort(value);
            if (!port) return std::nullopt;
            options.port = *port;
        } else if (name == QLatin1String("--offer-version")) {
            options.offered = orvane::tools::OfferedVersion::parse(value.toStdString());
            if (!options.offered) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto options = parseOptions(app.arguments());
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    orvane::tools::ReferenceService service({.admin = orvane::tools::AdminEndpoint::Enabled});
    // Set before exec() starts serving requests, so the first version check already sees the
    // offered release.
    if (options->offered) service.offerVersion(*options->offered);
    const auto started = service.start(options->port);
    if (!started.baseUrl) {
        std::fprintf(stderr, "reference-service: cannot listen on port %u: %s\n", unsigned(options->port),
                     qPrintable(started.error));
        return 1;
    }
    // Prints the URL with the port really in use, which is how a caller learns it after asking for
    // port 0. The flush matters when stdout is a pipe, since the line could otherwise sit in the
    // buffer while exec() runs.
    std::printf("listening on %s\n", qPrintable(started.baseUrl->toString()));
    std::fflush(stdout);
    return app.exec();
}
