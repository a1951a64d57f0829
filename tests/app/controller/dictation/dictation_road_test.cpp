// The dictation road driven as a user drives it: "shortcutPressed" from the
// fake host, the file-backed microphone, the reference service streaming a
// result, and the text reaching the host's insertion; with cancels, the
// standby session, the upload transport and the overlay's timing.
#include "tests/app/controller/dictation_scenario.h"

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;
using controller::ViewKind;
using ::testing::HasSubstr;
using ::testing::Not;

TEST_F(DictationRoadTest, AShortcutDictationStreamsTheMicrophoneAndInsertsTheTranscript) {
    startSignedIn();
    // Startup may already have sent overlays; the first one after this index belongs to the press,
    // and the ASSERT_GT below keeps the indexing in range.
    const std::size_t overlaysBefore = overlays().size();
    const auto start = pressShortcut();
    waitForReply(start, "the start's reply");
    ASSERT_TRUE(state().dictation.recording());
    EXPECT_EQ(start->response.value()->asBool(), true);
    ASSERT_GT(overlays().size(), overlaysBefore);
    const base::Json first = overlays()[overlaysBefore];
    EXPECT_EQ(first["state"], "starting");
    EXPECT_EQ(first["title"], "语音输入");
    EXPECT_EQ(first["subtitle"], "Esc 取消");
    const std::vector<std::string> keys{"visible", "state", "title", "subtitle", "text", "copyEnabled", "seconds",
                                        "level", "actionLabel", "action", "microphoneLabel", "microphone", "notice"};
    std::vector<std::string> sent;
    // Compares the order as well as the names. The expected order is not alphabetical, so the
    // check holds only while the JSON object keeps its keys in insertion order.
    for (const auto& [key, value] : first.items()) sent.push_back(key);
    EXPECT_EQ(sent, keys) << "thirteen keys in order";
    EXPECT_TRUE(first["text"].is_null());

    advance(1300ms, 100ms);
    EXPECT_EQ(lastOverlay()["state"], "recording");
    EXPECT_EQ(lastOverlay()["title"], "正在听写");
    EXPECT_EQ(lastOverlay()["microphoneLabel"], "MacBook Pro 麦克风");
    EXPECT_GT(state().dictation.audioLevel(), 0.5) << "a sine at -10 dBFS";

    const auto finish = pressShortcut();
    waitForReply(finish, "the finish's reply");
    waitFor([&] { return !host->insertedTexts.empty() && !state().dictation.processing(); }, "the insertion");
    EXPECT_THAT(host->insertedTexts, ::testing::ElementsAre(kTranscript));
    EXPECT_EQ(lastOverlay()["state"], "done");
    EXPECT_EQ(lastOverlay()["title"], "语音整理完成");
    EXPECT_EQ(lastOverlay()["subtitle"], "语音整理已完成");
    // Processing may have come and gone between two waits, so the whole list is searched instead
    // of the last overlay.
    bool sawProcessing = false;
    for (const base::Json& overlay : overlays()) sawProcessing |= overlay["state"] == "processing";
    EXPECT_TRUE(sawProcessing);
    // The done overlay hides itself 1400 ms after the result; 1500 ms takes the clock past that.
    advance(1500ms, 100ms);
    EXPECT_EQ(lastOverlay()["state"], "hidden");
    EXPECT_EQ(lastOverlay()["visible"], false);

    // The service heard the start message, the lead-in, then exactly the microphone.
    std::vector<tools::StreamRecord> streams;
    // A standby session also sends a start message but hears nothing until a dictation takes it,
    // so streams without audio are left out of the count.
    for (const tools::StreamRecord& record : startedStreams())
        if (!record.audio.isEmpty()) streams.push_back(record);
    ASSERT_EQ(streams.size(), 1u) << "one stream heard the microphone";
    const tools::StreamRecord& stream = streams.front();
    const base::Json startMessage = base::Json::parse(stream.received.front().head.toStdString());
    EXPECT_EQ(startMessage["mode"], "dictate");
    EXPECT_EQ(startMessage["command"], "");
    EXPECT_EQ(startMessage["process_text"], true);
    // The lead-in is 9600 zero bytes: 4800 samples of 16 bits, or 300 ms at 16 kHz. Byte equality
    // leaves no room for a lost, repeated or reordered chunk.
    EXPECT_EQ(stream.audio, QByteArray(9600, '\0') + fixture.samples);

    // History: the entry is stored for the next process under the workflow's title.
    ASSERT_FALSE(state().history.empty());
    EXPECT_EQ(state().history.front().profileName, "语音整理");
    EXPECT_EQ(state().history.front().outputText, kTranscript);
    // The second store shares the preferences but has its own memory, so an entry can be found
    // here only if it was written through to the preferences.
    LocalStoreMemory otherMemory;
    LocalStore otherProcess({.preferences = preferences.get(), .memory = &otherMemory, .clock = &clock});
    const auto stored = run(otherProcess.loadHistory());
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.front().profileName, "语音整理");
    EXPECT_EQ(stored.front().audioDurationMs, 1200);

    // Nothing secret reached the log.
    const std::string log = logs.allMessages();
    // A line known to be in the log comes first; the two absences below would mean nothing if no
    // messages had been captured.
    EXPECT_THAT(log, HasSubstr("dictation ASR ready: "));
    EXPECT_THAT(log, Not(HasSubstr(state().account.session()->accessToken)));
    EXPECT_THAT(log, Not(HasSubstr("Authorization")));
}

// The host's speech file as the only microphone: the library records from
// the recorder the file made, the host lists that file's device alone (as its
// bridge answers over the same FileMicrophone), and the capsule names it.
TEST_F(DictationRoadTest, ASpeechFileAsTheMicrophoneIsNamedInTheCapsuleAndHeardExactly) {
    const QByteArray speech = audio::PcmSource::sine(523, 0.25, 1100ms).samples;
    const std::filesystem::path path = std::filesystem::path(temporary->path().toStdString()) / "standup.wav";
    {
        // The block ends the QFile's life, which flushes and closes it, before FileMicrophone is
        // given the path.
        QFile file(QString::fromStdString(path.string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(audio::wavHeader(std::size_t(speech.size()), 16000, 1) + speech);
    }
    const audio::FileMicrophone microphone(path);
    // The recorder and the host's device list are both replaced before startSignedIn, so the app
    // starts with the same single device on either side.
    recorder = microphone.makeRecorder(scheduler);
    host->deviceUids = {microphone.device().id};
    host->defaultDeviceUid = microphone.device().id;
    startSignedIn();

    const auto start = pressShortcut();
    waitForReply(start, "the start's reply");
    ASSERT_TRUE(state().dictation.recording()) << state().voicePrompt;
    advance(1500ms, 100ms);
    EXPECT_EQ(state().dictation.recordingMicrophoneLabel(), "standup.wav");
    EXPECT_EQ(lastOverlay()["state"], "recording");
    EXPECT_EQ(lastOverlay()["microphoneLabel"], "standup.wav");
    const auto finish = pressShortcut();
    waitForReply(finish, "the finish's reply");
    waitFor([&] { return !host->insertedTexts.empty() && !state().dictation.processing(); }, "the insertion");
    EXPECT_THAT(host->insertedTexts, ::testing::ElementsAre(kTranscript));

    std::vector<tools::StreamRecord> streams;
    for (const tools::StreamRecord& record : startedStreams())
        if (!record.audio.isEmpty()) streams.push_back(record);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams.front().audio, QByteArray(9600, '\0') + speech) << "the lead-in, then exactly the file";
}

TEST_F(DictationRoadTest, TheStandbySessionIsTakenByTheNextDictation) {
    startSignedIn();
    // Without this wait the press could come before the standby exists and open a connection of
    // its own.
    waitFor([&] { return startedStreams().size() == 1; }, "the standby's start message");
    dictate();
    waitFor([&] { return !host->insertedTexts.empty(); }, "the first insertion");
    EXPECT_THAT(logs.allMessages(), HasSubstr("prewarmed=true"));
    // The front stream is the standby's, as it was the sole one when the dictation began; the 9600
    // lead-in bytes and the whole microphone went to it.
    EXPECT_EQ(startedStreams().front().audio.size(), 9600 + fixture.samples.size()) << "the standby got the audio";
}

TEST_F(DictationRoadTest, EscapeWhileRecordingCancelsWithoutAResult) {
    startSignedIn();
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    advance(500ms, 100ms);
    const auto cancel = overlayAction("cancelRecording");
    waitForReply(cancel, "the cancel");
    EXPECT_EQ(cancel->response.value()->asBool(), true);
    settle();
    EXPECT_FALSE(state().dictation.recording());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(state().voicePrompt, "已取消录音");
    EXPECT_EQ(lastOverlay()["state"], "hidden");
    // The connection must go with the recording; a session left behind could still deliver a
    // result.
    EXPECT_FALSE(state().dictation.streamSession());
    EXPECT_TRUE(host->insertedTexts.empty());
    EXPECT_TRUE(state().history.empty());
}

// A press while the shortcut's own start still connects is dropped; Escape
// ends that start and the connection, when it arrives, is closed unused.
TEST_F(DictationRoadTest, APressDuringTheConnectionIsDroppedAndEscapeCancelsTheStart) {
    // With a standby ready the press would not have to wait, so the standby is made to fail and
    // the dictation's own connection answers ready after 400 ms.
    failTheStandbyOpening();
    service.scriptStream({.afterStart = std::vector{tools::StreamStep::pause(400ms),
                                                   tools::StreamStep::send({{"type", "ready"}})}});
    startSignedIn();
    const auto start = pressShortcut();
    waitFor([&] { return state().dictation.recording(); }, "the microphone");
    EXPECT_FALSE(start->done) << "the reply waits for the connection";
    const auto second = pressShortcut();
    settle(50ms);
    // Counted after the second press and compared after the late ready, so a start caused by the
    // cancel or by that answer would show.
    const int startsSoFar = recorder->count(audio::FileBackedRecorder::Event::Kind::startStream);
    const auto cancel = overlayAction("cancelRecording");
    waitForReply(cancel, "the cancel");
    waitForReply(start, "the first press's reply");
    waitForReply(second, "the dropped press's reply");
    // Longer than the 400 ms pause, so the ready message has had its chance to revive the
    // cancelled start.
    settle(600ms);
    EXPECT_EQ(recorder->count(audio::FileBackedRecorder::Event::Kind::startStream), startsSoFar);
    EXPECT_FALSE(state().dictation.recording());
    EXPECT_FALSE(state().dictation.shortcutBusy());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(state().dictation.streamSession());
    EXPECT_EQ(state().voicePrompt, "已取消录音");
    EXPECT_TRUE(state().history.empty());
}

TEST_F(DictationRoadTest, AnUploadDictationSendsAPrivateWavOfTheMicrophone) {
    // Set before startSignedIn because the app takes up this configuration as it starts; the wait
    // below is for it to take effect, or the dictation might still stream.
    service.settings().runtimeConfig = base::Json{{"asr_input_mode", "upload"}, {"asr_stream_enabled", false}};
    startSignedIn();
    waitFor([&] { return state().dictationTransport == DictationTransport::upload; }, "the upload transport");
    dictate();
    waitFor([&] { return !host->insertedTexts.empty() && !state().dictation.processing(); }, "the insertion");
    const auto uploads = service.requestsTo(QStringLiteral("/v1/account/dictate"));
    ASSERT_EQ(uploads.size(), 1u);
    QByteArray file;
    // The file is the form part that has a file name; parts without one are skipped.
    for (const auto& part : uploads.front().parts)
        if (part.fileName) file = part.body;
    const auto wav = audio::readWav(file);
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->sampleRate, 16000);
    // Unlike the stream, the upload carries no 9600-byte lead-in: the samples are the microphone's
    // alone.
    EXPECT_EQ(wav->samples, fixture.samples);
    const auto starts = recorder->events();
    std::string path;
    // File recordings are logged as start with a path, streamed ones as startStream, so the kind
    // picks out the file.
    for (const auto& event : starts)
        if (event.kind == audio::FileBackedRecorder::Event::Kind::start) path = event.path;
    ASSERT_FALSE(path.empty());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits. 0600 lets the owner alone read and write the recording,
    // and 0700 keeps other users out of its folder.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    struct stat folder {};
    ASSERT_EQ(::stat(std::filesystem::path(path).parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_THAT(path, HasSubstr("/voice_input_"));
}

TEST_F(DictationRoadTest, CancellingAnUploadRecordingDeletesItsFile) {
    service.settings().runtimeConfig = base::Json{{"asr_input_mode", "upload"}, {"asr_stream_enabled", false}};
    startSignedIn();
    waitFor([&] { return state().dictationTransport == DictationTransport::upload; }, "the upload transport");
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    advance(500ms, 100ms);
    const auto cancel = overlayAction("cancelRecording");
    waitForReply(cancel, "the cancel");
    settle();
    std::string path;
    for (const auto& event : recorder->events())
        if (event.kind == audio::FileBackedRecorder::Event::Kind::start) path = event.path;
    // An empty path does not exist either, so without this check the test could pass although no
    // file was ever recorded.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(state().voicePrompt, "已取消录音");
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(service.requestsTo(QStringLiteral("/v1/account/dictate")).empty());
}

TEST_F(DictationRoadTest, AMicrophoneUnpluggedWhileRecordingGivesItsNoticeWithinTwoSecondsAndRecordingGoesOn) {
    startSignedIn();
    recorder->script.source = audio::PcmSource::sine(440, 0.3, 5s);
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    advance(300ms, 100ms);
    // Empties the device list while the recorder's source keeps playing: the app has to find the
    // loss by looking at the list, not from a failed recording.
    recorder->script.devices.clear();
    advance(2000ms, 100ms);
    EXPECT_EQ(lastOverlay()["notice"], "未检测到可用麦克风");
    EXPECT_TRUE(state().dictation.recording());
    EXPECT_TRUE(recorder->isRecording());
}

TEST_F(DictationRoadTest, FiveSilentSecondsShowTheSilenceReminderUntilATranscriptArrives) {
    startSignedIn();
    recorder->script.source = audio::PcmSource::silence(8s);
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    // The reminder is due at 5 s: at 4.5 s it must be absent, and 1.1 s later, at 5.6 s, present.
    // The source's 8 s of silence cover both.
    advance(4500ms, 100ms);
    EXPECT_NE(lastOverlay()["subtitle"], "5 秒内没听到明显声音，请检查麦克风");
    advance(1100ms, 100ms);
    EXPECT_EQ(lastOverlay()["subtitle"], "5 秒内没听到明显声音，请检查麦克风");
    EXPECT_EQ(lastOverlay()["action"], "chooseMicrophone");
    EXPECT_DOUBLE_EQ(state().dictation.audioLevel(), 0.0);
}

// The in-app record, finish and cancel keys, taken from an older build.
TEST_F(DictationRoadTest, KeyboardRecordingCallbacksOfAnOlderBuildReachTheDictation) {
    startSignedIn();
    ASSERT_TRUE(views.home().has_value());
    // Copied from the build at hand, before the state changes that rebuild the view. The callbacks
    // must reach the live state rather than values captured in that build.
    const ui::KeyboardActions older = views.home()->keyboardActions;
    older.startRecording();
    // Waits for the session too, so that the finish below does not meet a start that has none yet.
    waitFor([&] { return state().dictation.recording() && state().dictation.streamSession(); }, "the keyboard's start");
    EXPECT_FALSE(state().dictation.externalTargetMode());
    advance(1300ms, 100ms);
    older.finishRecording();
    waitFor([&] { return !state().dictation.processing() && lastOverlay()["state"] == "text"; }, "the copy overlay");
    EXPECT_TRUE(host->insertedTexts.empty()) << "outside external mode the host is not asked";
    EXPECT_EQ(lastOverlay()["text"], kTranscript);
    EXPECT_EQ(lastOverlay()["subtitle"], "未检测到可上屏输入框，请点击复制");

    older.startRecording();
    waitFor([&] { return state().dictation.recording(); }, "the second start");
    older.cancelRecording();
    waitFor([&] { return !state().dictation.recording() && state().voicePrompt == "已取消录音"; }, "the keyboard's cancel");
    EXPECT_FALSE(recorder->isRecording());
}

// The PCM level reaches the view at most ten times a second; with the 1 s
// ticker a recording rebuilds the view at most 20 times a second.
TEST_F(DictationRoadTest, ATenSecondRecordingRebuildsAtMostTwentyTimesASecond) {
    startSignedIn();
    recorder->script.source = audio::PcmSource::sine(440, 0.3, 11s);
    recorder->script.chunkBytes = 640;  // 20 ms chunks: 50 a second
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    advance(500ms, 20ms);
    const std::int64_t before = home->rebuildCount();
    advance(10s, 20ms);
    const std::int64_t rebuilds = home->rebuildCount() - before;
    // Ten seconds at 20 rebuilds allow 200. The lower bound of 100 is ten levels a second; without
    // it a view that never updates would pass.
    EXPECT_LE(rebuilds, 200);
    EXPECT_GE(rebuilds, 100) << "the level is still published ten times a second";
    EXPECT_TRUE(state().dictation.recording());
}

// A new dictation within 1400 ms of a result: the result's pending hide is
// cancelled by the new state, so the new recording panel stays.
TEST_F(DictationRoadTest, ANewDictationSoonAfterAResultIsNotHiddenByTheOldResultsTimer) {
    startSignedIn();
    recorder->script.source = audio::PcmSource::sine(440, 0.3, 10s);
    dictate(500ms);
    waitFor([&] { return !host->insertedTexts.empty() && lastOverlay()["state"] == "done"; }, "the first result");
    // Takes 500 of the 1400 ms, leaving the old hide due about 900 ms into the new dictation,
    // inside the 1500 ms advanced below.
    advance(500ms, 100ms);
    const std::size_t before = overlays().size();
    const auto again = pressShortcut();
    waitForReply(again, "the second start");
    advance(1500ms, 100ms);
    const auto all = overlays();
    // Every overlay since the press is checked, because a brief hide followed by a recording
    // overlay would escape a look at the last one.
    for (std::size_t i = before; i < all.size(); ++i) EXPECT_NE(all[i]["state"], "hidden") << "overlay " << i;
    EXPECT_EQ(lastOverlay()["state"], "recording");
}


// A final answer without a quota: the account is read again 350, 1400 and
// 3600 ms after the result, each wait from the end of the previous read.
// Virtual time moves only while no exchange waits for its answer, so each
// wait starts where the test counts it from.
TEST_F(DictationRoadTest, AResultWithoutAQuotaRereadsTheAccountThreeTimes) {
    failTheStandbyOpening();
    service.scriptStream({.afterFinish = std::vector{
                              tools::StreamStep::send({{"type", "final"}, {"raw_transcript", kTranscript},
                                                       {"output_text", kTranscript}}),
                              tools::StreamStep::close()}});
    startSignedIn();
    advanceAnswered(5s, 50ms);  // past the start's own delayed account reads
    settle(300ms);
    const auto meReads = [&] { return service.requestsTo(QStringLiteral("/v1/auth/me")).size(); };
    dictate();
    waitFor([&] { return !host->insertedTexts.empty(); }, "the insertion");
    // The first delay runs from here: the result's exchanges must be over, or the 350 ms would
    // start at an unknown time.
    waitForAnswers("the result's exchanges");
    const std::size_t before = meReads();
    for (const auto wait : {350ms, 1400ms, 3600ms}) {
        const std::size_t reads = meReads();
        // Stops 10 ms short of the delay and then crosses it; for 350 ms, no read by 340 and
        // exactly one more at 350. The count is retaken each round because the next delay begins
        // after this read.
        advanceAnswered(wait - 10ms, 10ms);
        EXPECT_EQ(meReads(), reads) << "too early, before " << wait.count() << " ms";
        advanceAnswered(10ms, 10ms);
        EXPECT_EQ(meReads(), reads + 1) << "the re-read after " << wait.count() << " ms";
    }
    EXPECT_EQ(meReads(), before + 3);
    // Three re-reads are the end of it: a fourth would have 10 s to appear.
    advanceAnswered(10s, 100ms);
    EXPECT_EQ(meReads(), before + 3);
}

// Finish on the panel while the service has not answered yet: the stop waits
// for that same connection, then finishes as usual with all the audio.
TEST_F(DictationRoadTest, AFinishWhileTheServiceConnectsWaitsForThatConnection) {
    failTheStandbyOpening();
    // The service holds back ready for 1500 ms, so the finish comes while the connection is still
    // opening.
    service.scriptStream({.afterStart = std::vector{tools::StreamStep::pause(1500ms),
                                                   tools::StreamStep::send({{"type", "ready"}})}});
    startSignedIn();
    const auto start = pressShortcut();
    waitFor([&] { return state().dictation.recording(); }, "the microphone");
    advance(1300ms, 100ms);
    ASSERT_FALSE(state().dictation.streamServiceReady()) << "the service answered too soon for this test";
    // The panel's action is used because a second shortcut press during the connection is dropped.
    const auto finish = overlayAction("finishRecording");
    waitFor([&] { return !host->insertedTexts.empty() && !state().dictation.processing(); }, "the insertion");
    waitForReply(finish, "the finish");
    waitForReply(start, "the start");
    EXPECT_THAT(host->insertedTexts, ::testing::ElementsAre(kTranscript));
    std::size_t connections = 0;
    for (const tools::StreamRecord& stream : startedStreams()) {
        // Streams that heard nothing are not counted; the one that did must hold the lead-in and
        // the whole microphone, including what was recorded before ready.
        if (stream.audio.isEmpty()) continue;
        ++connections;
        EXPECT_EQ(stream.audio, QByteArray(9600, '\0') + fixture.samples);
    }
    EXPECT_EQ(connections, 1u) << "no second connection";
}

// Finish on the panel while the start still waits in its gates does nothing;
// the start goes on and records.
TEST_F(DictationRoadTest, AFinishWhileTheGatesRunDoesNothing) {
    prepareSignedIn();
    // Set before launch, so the start has to ask for permission; holding that request below stops
    // the start inside its gates.
    host->microphoneGranted = false;
    launch();
    host->macosShortcuts.hold("requestMicrophonePermission");
    const auto start = pressShortcut();
    waitFor([&] { return !host->macosShortcuts.pending().empty(); }, "the permission prompt");
    const auto finish = overlayAction("finishRecording");
    waitForReply(finish, "the finish");
    // The finish is answered true yet changes nothing: the start is neither ended nor marked
    // cancelled.
    EXPECT_EQ(finish->response.value()->asBool(), true);
    EXPECT_TRUE(state().dictation.voiceStartPending());
    EXPECT_FALSE(state().dictation.voiceStartCancelled());
    // Granting the held request lets the start go on. The answered responders are then cleared so
    // that none is answered twice.
    for (auto& responder : host->macosShortcuts.pending()) responder.success(channels::Value(true));
    host->macosShortcuts.pending().clear();
    waitForReply(start, "the start");
    // A finish that had been remembered would stop the recording here.
    EXPECT_TRUE(state().dictation.recording());
    EXPECT_TRUE(state().dictation.streamSession());
}

}  // namespace
}  // namespace orvane::app::testing
