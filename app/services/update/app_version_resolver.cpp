// The running application's version: the chain of sources and its cache.
#include "app/services/update/app_version_resolver.h"

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "base/qt/delete_later.h"
#include "base/qt/shared_promise.h"
#include "base/unicode_text.h"

namespace orvane::app {
namespace {

// Through QFile, so the product's manifest can be a Qt resource.
std::optional<std::string> readVersionSourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll().toStdString();
}

// Whether the tool ran and exited with 0. Settles on `finished` or on a
// failure to start, without a time limit of its own.
QCoro::Task<bool> toolSucceeded(QProcess& process) {
    auto succeeded = std::make_shared<base::SharedPromise<bool>>();
    QObject::connect(&process, &QProcess::finished, &process, [succeeded](int exitCode, QProcess::ExitStatus status) {
        if (!succeeded->isSettled()) succeeded->setValue(status == QProcess::NormalExit && exitCode == 0);
    });
    QObject::connect(&process, &QProcess::errorOccurred, &process, [succeeded](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && !succeeded->isSettled()) succeeded->setValue(false);
    });
    process.start(QIODevice::ReadOnly);
    co_return co_await succeeded->wait();
}

// The tool's answer for `key`, else the XML text's, else empty. Everything it
// needs comes by value: it may outlive the resolver.
QCoro::Task<std::string> infoPlistValue(QString tool, QString plistPath, QString key) {
    if (!tool.isEmpty()) {
        // Resumed from inside the process's own signal: deletion waits for the event loop.
        const base::DeleteLaterPointer<QProcess> process(new QProcess);
        process->setProgram(tool);
        process->setArguments({QStringLiteral("-c"), QStringLiteral("Print :") + key, plistPath});
        process->setStandardInputFile(QProcess::nullDevice());
        if (co_await toolSucceeded(*process)) {
            co_return std::string(base::trimWhitespace(process->readAllStandardOutput().toStdString()));
        }
    }
    const std::optional<std::string> text = readVersionSourceText(plistPath);
    co_return text ? xmlPlistStringValue(*text, key.toStdString()) : std::string();
}

// "Contents/Info.plist" beside the executable's folder ("Contents/MacOS").
QCoro::Task<std::optional<AppRuntimeVersion>> versionFromInfoPlist(QString executablePath, QString tool) {
    if (executablePath.isEmpty()) co_return std::nullopt;
    const QString executable = QFileInfo(executablePath).canonicalFilePath();
    if (executable.isEmpty()) co_return std::nullopt;
    const QString plistPath = QDir::cleanPath(QFileInfo(executable).dir().absolutePath() + QStringLiteral("/../Info.plist"));
    if (!QFileInfo::exists(plistPath)) co_return std::nullopt;
    const std::string version = co_await infoPlistValue(tool, plistPath, QStringLiteral("CFBundleShortVersionString"));
    const std::string build = co_await infoPlistValue(tool, plistPath, QStringLiteral("CFBundleVersion"));
    co_return AppRuntimeVersion::fromParts(version, build);
}

std::optional<AppRuntimeVersion> versionFromManifestFile(const QString& manifestPath) {
    const std::optional<std::string> text = readVersionSourceText(manifestPath);
    if (!text) return std::nullopt;
    return AppRuntimeVersion::fromManifest(*text);
}
}  // namespace

AppVersionResolver::Sources AppVersionResolver::productSources() {
    return Sources{
        .buildVersion = ORVANE_APP_BUILD_VERSION,
        .buildNumber = ORVANE_APP_BUILD_NUMBER,
        .executablePath = QCoreApplication::applicationFilePath(),
        .plistToolPath = QStringLiteral("/usr/libexec/PlistBuddy"),
        .manifestPath = QStringLiteral(":/orvane/app/version_manifest.yaml"),
    };
}

AppVersionResolver::AppVersionResolver(Sources sources) : sources_(std::move(sources)) {}

QCoro::Task<AppRuntimeVersion> AppVersionResolver::resolve() {
    // Copies out: QCoro moves from what co_return is given.
    if (resolved_) co_return AppRuntimeVersion(*resolved_);
    std::optional<AppRuntimeVersion> found = AppRuntimeVersion::fromParts(sources_.buildVersion, sources_.buildNumber);
    if (!found) {
        const base::LifetimeWatch alive = lifetime_.watch();
        std::optional<AppRuntimeVersion> fromPlist =
            co_await versionFromInfoPlist(sources_.executablePath, sources_.plistToolPath);
        if (!alive) co_return fromPlist.value_or(AppRuntimeVersion::fallback());
        found = std::move(fromPlist);
    }
    if (!found) found = versionFromManifestFile(sources_.manifestPath);
    // A resolve that finished first while this one waited keeps its answer.
    if (!resolved_) resolved_ = found.value_or(AppRuntimeVersion::fallback());
    co_return AppRuntimeVersion(*resolved_);
}

}  // namespace orvane::app
