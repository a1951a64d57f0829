// ime-demo: the input method in one window on Linux. A plain text editor is
// the client; the real server, controller, engine, candidate panel and
// language badge serve it. Run under X11 (Xvfb without a display): Wayland
// does not let a client place the panel at the caret.
//
//   ime-demo [--resources DIR] [--type SCRIPT] [--page N] [--badge chinese|english]
//            [--screenshot FILE]
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/qt/qt_main_thread_poster.h"
#include "base/qt/qt_scheduler.h"
#include "base/system_clock.h"
#include "macos/DizadUzazar/app/input_method_context.h"
#include "macos/DizadUzazar/controller/vernio_input_controller.h"
#include "macos/DizadUzazar/diagnostics/silent_diagnostics.h"
#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "macos/DizadUzazar/engine/worker/serial_queue.h"
#include "macos/DizadUzazar/engine_seam/forwarding_pinyin_engine.h"
#include "macos/DizadUzazar/windows/font_renderability.h"
#include "macos/DizadUzazar/windows/qt_candidate_panel_window.h"
#include "macos/DizadUzazar/windows/qt_candidate_text_measure.h"
#include "macos/DizadUzazar/windows/qt_language_badge_window.h"
#include "platform/events/linux_system_input_state.h"
#include "platform/events/qt_modifiers.h"
#include "platform/events/us_key_codes.h"
#include "platform/input_method_kit/server.h"
#include "platform/prefs/recording_preference_store.h"
#include "platform/screens/qt_screens.h"
#include "platform/workspace/application_windows.h"
#include "platform/workspace/linux_workspace.h"
#include "tools/ime-demo/demo_script.h"
#include "tools/ime-demo/editor_text_client.h"
#include "tools/ime-demo/script_keyboard.h"
#include "tools/ime-demo/scripted_system_input_state.h"
#include "tools/pinyin_decode/engine_session.h"

namespace {

using namespace orvane;

struct DemoOptions {
    std::string resources = ORVANE_BUILT_RESOURCES_DIR;
    std::string script;
    int pages = 0;
    std::optional<std::string> badge;
    std::optional<std::string> screenshot;
};

std::optional<DemoOptions> parseOptions(const QStringList& arguments) {
    DemoOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        if (i + 1 >= arguments.size()) return std::nullopt;
        const std::string value = arguments[++i].toStdString();
        if (name == "--resources") options.resources = value;
        else if (name == "--type") options.script = value;
        else if (name == "--page") options.pages = std::stoi(value);
        else if (name == "--badge") options.badge = value;
        else if (name == "--screenshot") options.screenshot = value;
        else return std::nullopt;
    }
    return options;
}

// The editor hands every key to the input method first, as the framework
// would, and handles it itself only when the input method passes it on.
class DemoEditor final : public QPlainTextEdit {
public:
    std::function<bool(const imk::KeyEvent&)> inputMethod;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (const auto key = toKeyEvent(*event, imk::EventType::keyDown); key && inputMethod && inputMethod(*key)) return;
        QPlainTextEdit::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        if (const auto special = events::macKeyForQtKey(event->key()); special && special->character == 0 && inputMethod) {
            (void)inputMethod({imk::EventType::flagsChanged, special->code, events::modifierFlagsFromQt(event->modifiers()), {}});
            return;
        }
        QPlainTextEdit::keyReleaseEvent(event);
    }

private:
    // Qt's key event as the framework's: the US key code, flags and characters.
    static std::optional<imk::KeyEvent> toKeyEvent(const QKeyEvent& event, imk::EventType type) {
        const events::ModifierFlags modifiers = events::modifierFlagsFromQt(event.modifiers());
        if (const auto special = events::macKeyForQtKey(event.key())) {
            if (special->character == 0) return imk::KeyEvent{imk::EventType::flagsChanged, special->code, modifiers, {}};
            return imk::KeyEvent{type, special->code, modifiers, std::u16string(1, special->character)};
        }
        const QString text = event.text();
        if (text.size() != 1 || text[0].unicode() >= 0x80) return std::nullopt;
        const auto typed = events::usKeyTyping(static_cast<char>(text[0].unicode()));
        if (!typed) return std::nullopt;
        return imk::KeyEvent{type, typed->code, modifiers, std::u16string(1, text[0].unicode())};
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto options = parseOptions(QApplication::arguments());
    if (!options) {
        std::fprintf(stderr, "usage: ime-demo [--resources DIR] [--type SCRIPT] [--page N] "
                             "[--badge chinese|english] [--screenshot FILE]\n");
        return 2;
    }
    std::string scriptError;
    const auto script = tools::parseDemoScript(options->script, scriptError);
    if (!script) {
        std::fprintf(stderr, "ime-demo: %s\n", scriptError.c_str());
        return 2;
    }

    const base::SystemClock clock;
    base::QtScheduler scheduler(clock);
    base::QtMainThreadPoster mainThread;
    ime::SilentDiagnostics diagnostics(clock);
    engine::SerialQueue probeQueue(ime::SmartEditingProbe::kQueueName);
    ime::SmartEditingProbe probe(clock, probeQueue, ime::SmartEditingProbe::Paths::standard());
    tools::ResourceEnvironment environment(options->resources);
    tools::KeptErrorsLog engineLog;
    // The engine learns in memory: a choice kept in the user's preferences
    // would reorder the candidates of every later run (and of the user's own
    // input method), so a run would no longer show what the script alone gives.
    prefs::RecordingPreferenceStore learning;
    engine::MacOSPinyinDecoder::Options engineOptions;
    engineOptions.preferences.emplace(engine::MacOSPinyinDecoder::PreferenceAccess{learning, learning});
    engine::MacOSPinyinDecoder decoder(environment, engineLog, std::move(engineOptions));
    // Prepared before the window opens, so the script types into a ready
    // engine (the controller's own preparation then finds it done).
    if (!decoder.prepare()) {
        std::fprintf(stderr, "ime-demo: the engine did not prepare: %s\n", engineLog.lastError().value_or("").c_str());
        return 1;
    }
    engine::PinyinSpellingModel spelling;
    ime::ForwardingPinyinEngine engine(decoder, spelling);
    auto engineQueue = std::make_unique<engine::SerialQueue>("com.plaxon.inputmethod.pinyin.decode");
    // The script's Shift shows as held to the controller's reads of the hardware, as a real one does.
    events::LinuxSystemInputState linuxInput;
    tools::ScriptedSystemInputState systemInput(linuxInput);
    // The default scheme and options, in memory: the demo draws the same each
    // run and never writes the user's own preferences.
    prefs::RecordingPreferenceStore preferences;
    const ime::StoredInputSettings settings(preferences, ime::inputSettingsDomainFrom(engine::ProcessEnvironment()));
    workspace::LinuxWorkspace workspace;
    const screens::QtScreens screens;
    workspace::LinuxApplicationWindows applicationWindows;
    ime::QtLanguageBadgeWindow badgeWindow(screens);
    const ime::FontRenderability renderability;
    const ime::QtCandidateTextMeasure textMeasure;
    ime::InputMethodContext context(
        {.engine = engine, .engineQueue = *engineQueue, .mainThread = mainThread, .scheduler = scheduler,
         .diagnostics = diagnostics, .systemInput = systemInput, .settings = settings, .workspace = workspace},
        {.screens = screens, .applicationWindows = applicationWindows, .badgeWindow = badgeWindow, .renderability = renderability,
         .smartEditingProbe = probe,
         .panelWindows = [&] { return std::make_unique<ime::QtCandidatePanelWindow>(screens, textMeasure, scheduler); }});

    DemoEditor editor;
    editor.setWindowTitle(QStringLiteral("ime-demo"));
    editor.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 14));
    editor.setGeometry(80, 80, 720, 400);
    editor.show();
    auto client = std::make_shared<tools::EditorTextClient>(editor);
    auto server = std::make_unique<imk::Server>("Vernio_InputMethod_Connection", std::string("com.plaxon.inputmethod.vernio"),
                                                [&context](const imk::SessionStart& start) -> std::unique_ptr<imk::InputController> {
                                                    return ime::VernioInputController::create(start, context);
                                                });
    imk::ClientSession& session = server->openSession(client);
    const imk::Sender sender = imk::Sender::client(client);
    session.activateServer(sender);
    editor.inputMethod = [&session, &sender](const imk::KeyEvent& event) { return session.handleEvent(event, sender); };

    // The script is typed an event at a time once the window is up.
    tools::ScriptKeyboard keyboard(editor, systemInput, *script);
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, &editor, [&] {
        if (keyboard.step()) return;
        typing.stop();
        for (int page = 0; page < options->pages; ++page) keyboard.press({Qt::Key_Down});
        if (options->badge) {
            auto* controller = dynamic_cast<ime::VernioInputController*>(session.controller());
            const bool english = *options->badge == "english";
            if (controller != nullptr) {
                context.languageIndicator().show(english ? ime::InputLanguageIndicator::Mode::english
                                                         : ime::InputLanguageIndicator::Mode::chinese,
                                                 context.compositionAnchor().anchorRect(*client, {}), controller->id());
            }
        }
        if (options->screenshot) {
            QTimer::singleShot(300, &editor, [&] {
                std::printf("text: %s\n", editor.toPlainText().toStdString().c_str());
                const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
                const bool saved = shot.save(QString::fromStdString(*options->screenshot));
                std::printf("%s %s\n", saved ? "saved" : "could not save", options->screenshot->c_str());
                QApplication::exit(saved ? 0 : 1);
            });
        }
    });
    QTimer::singleShot(500, &editor, [&typing] { typing.start(60); });
    const int status = QApplication::exec();
    server.reset();
    engineQueue.reset();
    return status;
}
