// The version resolver's chain on temporary bundle trees, with scripts in the
// place of the property-list tool.
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/services/update/app_version_resolver.h"

namespace orvane::app {
namespace {

// The values 3.0.0 and 7 differ from the tool script's 1.2.0 and 57 and from the fixed 1.0.12 and
// 43, so a result shows which source answered.
constexpr const char* kXmlPlist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
    "\t<key>CFBundleShortVersionString</key>\n\t<string>3.0.0</string>\n"
    "\t<key>CFBundleVersion</key>\n\t<string>7</string>\n</dict>\n</plist>\n";

// Every test gets its own temporary directory, and the paths below name files that need not exist.
// A test creates just the sources it wants the resolver to find.
class AppVersionResolverTest : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE needs that. A failed open leaves this helper but not the
    // calling test, which runs on without the file.
    void writeFile(const QString& path, const QByteArray& content, bool executable = false) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(content);
        file.close();
        // Without the execute bit the tool script could not be started as a program.
        if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    QString bundle() const { return dir_.path() + "/Orvane.app"; }
    QString executable() const { return bundle() + "/Contents/MacOS/Orvane"; }
    QString toolLog() const { return dir_.path() + "/tool.log"; }
    QString manifest() const { return dir_.path() + "/version_manifest.yaml"; }

    void makeBundle(const QByteArray& plist) {
        writeFile(executable(), "#!/bin/sh\n", true);
        writeFile(bundle() + "/Contents/Info.plist", plist);
    }

    // A stand-in for the property-list tool: logs its arguments, then answers
    // the two version keys and exits with `exitCode`.
    QString makeTool(int exitCode) {
        const QString path = dir_.path() + "/PlistBuddy";
        // The first arg() fills %1 with the log path and the second fills %2 with the exit code;
        // the %s markers stay for the shell's printf. The version is echoed with spaces around it,
        // so a match on 1.2.0 also proves trimming. The answers are printed even when the exit
        // code is 1, so a fallback then comes from the code and not from missing output.
        writeFile(path,
                  QStringLiteral("#!/bin/sh\nprintf '%s|%s|%s\\n' \"$1\" \"$2\" \"$3\" >> '%1'\n"
                                 "case \"$2\" in\n"
                                 "  'Print :CFBundleShortVersionString') echo ' 1.2.0 ' ;;\n"
                                 "  'Print :CFBundleVersion') echo 57 ;;\n"
                                 "esac\nexit %2\n")
                      .arg(toolLog())
                      .arg(exitCode)
                      .toUtf8(),
                  true);
        return path;
    }

    QStringList toolCalls() const {
        QFile file(toolLog());
        // No log file means the script was not run, which reads as an empty list.
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    AppVersionResolver::Sources sources(QString tool) const {
        // The build values stay empty so that the chain goes on to the bundle; a test that wants
        // them sets them on the returned copy.
        return {.buildVersion = {}, .buildNumber = {}, .executablePath = executable(), .plistToolPath = tool,
                .manifestPath = manifest()};
    }

    // Runs an event loop until the coroutine ends, so the tests can stay plain synchronous code.
    static AppRuntimeVersion resolve(AppVersionResolver& resolver) { return QCoro::waitFor(resolver.resolve()); }

    QTemporaryDir dir_;
};

TEST_F(AppVersionResolverTest, TheToolsAnswerWinsOverTheXmlText) {
    makeBundle(kXmlPlist);
    AppVersionResolver resolver(sources(makeTool(0)));
    const AppRuntimeVersion version = resolve(resolver);
    EXPECT_EQ(version, (AppRuntimeVersion{"1.2.0", "57"}));
    EXPECT_EQ(version.display(), "1.2.0+57");
    const QString plist = QDir::cleanPath(bundle() + "/Contents/Info.plist");
    EXPECT_EQ(toolCalls(), (QStringList{"-c|Print :CFBundleShortVersionString|" + plist,
                                        "-c|Print :CFBundleVersion|" + plist}));
    // Cached: a second resolve asks nothing.
    EXPECT_EQ(resolve(resolver), version);
    EXPECT_EQ(toolCalls().size(), 2);
}

TEST_F(AppVersionResolverTest, AFailingOrMissingToolFallsBackToTheXmlText) {
    makeBundle(kXmlPlist);
    // A tool that exits with 1, a path with no file and an empty path must all end at the XML
    // text. Each gets a new resolver, since an answer is cached per resolver.
    for (const QString& tool : {makeTool(1), dir_.path() + "/no-such-tool", QString()}) {
        AppVersionResolver resolver(sources(tool));
        EXPECT_EQ(resolve(resolver), (AppRuntimeVersion{"3.0.0", "7"})) << tool.toStdString();
    }
}

TEST_F(AppVersionResolverTest, APropertyListWithOnlyABuildNumberGivesTheFixedVersion) {
    makeBundle("<plist><dict><key>CFBundleVersion</key><string>58</string></dict></plist>");
    AppVersionResolver resolver(sources(QString()));
    // The two parts are filled separately: 58 comes from the bundle, while the missing version
    // takes the fixed 1.0.12.
    EXPECT_EQ(resolve(resolver), (AppRuntimeVersion{"1.0.12", "58"}));
}

TEST_F(AppVersionResolverTest, ABinaryPropertyListWithoutTheToolFallsToTheManifest) {
    // The length counts the eight header characters and three bytes after them. There is no XML
    // text to search here, so neither key can be found without the tool.
    makeBundle(QByteArray("bplist00\xd1\x01\x02", 11));
    // The space before the colon must be tolerated, and the value splits at the plus sign into
    // 1.3.0 and 60.
    writeFile(manifest(), "name: orvane\nversion : 1.3.0+60\n");
    AppVersionResolver resolver(sources(dir_.path() + "/no-such-tool"));
    EXPECT_EQ(resolve(resolver), (AppRuntimeVersion{"1.3.0", "60"}));
}

TEST_F(AppVersionResolverTest, WithNothingToReadTheFixedVersionIsKeptForTheRun) {
    const QString tool = makeTool(0);
    AppVersionResolver resolver(sources(tool));
    const AppRuntimeVersion first = resolve(resolver);
    EXPECT_EQ(first, (AppRuntimeVersion{"1.0.12", "43"}));
    // A bundle appearing later is not seen.
    makeBundle(kXmlPlist);
    EXPECT_EQ(resolve(resolver), first);
    // The tool existed and would have answered 1.2.0, but with no property list at the first
    // resolve it was not started, and the second resolve used the kept answer.
    EXPECT_TRUE(toolCalls().isEmpty());
}

TEST_F(AppVersionResolverTest, BuildTimeValuesComeFirst) {
    makeBundle(kXmlPlist);
    auto given = sources(makeTool(0));
    given.buildNumber = " 99 ";
    AppVersionResolver resolver(given);
    // One build-time value is enough to end the chain: 99 is trimmed and kept, and the version
    // becomes the fixed 1.0.12 instead of the bundle's.
    EXPECT_EQ(resolve(resolver), (AppRuntimeVersion{"1.0.12", "99"}));
    EXPECT_TRUE(toolCalls().isEmpty());
}

TEST(AppVersionManifest, TheLibraryCarriesTheProductVersion) {
    QFile manifest(AppVersionResolver::productSources().manifestPath);
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    // This is the same pair the resolver falls back to above, so a version change has to reach the
    // manifest, the fixed values and these expectations together.
    EXPECT_EQ(AppRuntimeVersion::fromManifest(manifest.readAll().toStdString()), (AppRuntimeVersion{"1.0.12", "43"}));
}

}  // namespace
}  // namespace orvane::app
