#include "platform/recognizer/PocketSphinxDecoder.h"

#include "platform/async/ErrorKind.h"
#include "platform/i18n/Localization.h"
#include "platform/recognizer/PocketSphinxBiasModel.h"

#include <pocketsphinx.h>
#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/cmd_ln.h>
#include <sphinxbase/err.h>
#include <sphinxbase/ngram_model.h>

#include <QSet>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lunavek::platform {

namespace {

// The decoder's name for the search built from the general model (-lm).
constexpr const char* kGeneralSearch = "_default";
constexpr const char* kScriptSearch = "script";

void silenceLibraryLog()
{
    static std::once_flag once;
    std::call_once(once, [] { err_set_logfp(nullptr); });
}

// to_chars ignores the locale, so the decimal separator is always a point and the library can
// parse the value back.
std::string number(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string yesNo(bool value)
{
    return value ? "yes" : "no";
}

std::vector<std::string> arguments(const SpeechModel& model, const PocketSphinxSettings& s)
{
    std::vector<std::string> args {
        "lunavek", // stands where a program name would
        "-hmm",
        model.acousticModel.toStdString(),
        "-dict",
        model.dictionary.toStdString(),
        "-beam",
        number(s.beam),
        "-wbeam",
        number(s.wordBeam),
        "-pbeam",
        number(s.phoneBeam),
        "-maxhmmpf",
        std::to_string(s.maxHmmsPerFrame),
        "-ds",
        std::to_string(s.frameDownsampling),
        "-fwdflat",
        yesNo(s.flatSecondPass),
        "-bestpath",
        yesNo(s.bestPath),
        "-remove_silence",
        yesNo(s.skipSilence),
        // Read the model files instead of mapping them: a cut-off file then
        // fails to load (in the probe) instead of faulting on some later read.
        "-mmap",
        "no",
    };
    if (!model.languageModel.isEmpty()) {
        args.push_back("-lm");
        args.push_back(model.languageModel.toStdString());
    }
    return args;
}

// The pointers refer into args, which must stay unchanged during the call. The final TRUE asks for
// strict parsing: an unknown option gives null instead of being skipped.
cmd_ln_t* parseArguments(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.reserve(args.size());
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    return cmd_ln_parse_r(nullptr, ps_args(), int32(argv.size()), argv.data(), TRUE);
}

// The checking program, lunavek-model-check: installed beside the program
// (LUNAVEK_MODEL_CHECK_DIR is its folder relative to the program's), or in
// the program's own folder.
std::string modelCheckProgram()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    for (const std::filesystem::path& folder : { self.parent_path() / LUNAVEK_MODEL_CHECK_DIR, self.parent_path() }) {
        const std::filesystem::path program = folder / "lunavek-model-check";
        if (access(program.c_str(), X_OK) == 0)
            return program.lexically_normal().string();
    }
    return {};
}

// Starts the checking program with nothing of this process but its
// environment: no descriptor (the library's database stays behind; the
// standard ones are on /dev/null, as the program has nothing to say), default
// signal handling, no blocked signals.
pid_t startModelCheck(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> all { program, std::to_string(getpid()) };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
    sigset_t none;
    sigset_t everySignal;
    sigemptyset(&none);
    sigfillset(&everySignal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &everySignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &files, &attributes, argv.data(), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

QString baseWord(const char* text)
{
    QString word = QString::fromUtf8(text);
    // Alternative pronunciations are spelt "word(2)".
    if (word.endsWith(u')')) {
        // "read(2)" becomes "read". A bracket at position 0 is left alone, since cutting there
        // would leave an empty word.
        const qsizetype open = word.lastIndexOf(u'(');
        if (open > 0)
            word.truncate(open);
    }
    return word;
}

// Silence, sentence marks and noises appear in the segmentation as entries such as <sil>, [NOISE]
// or ++UM++ and are not spoken words.
bool isFiller(const QString& word)
{
    return word.isEmpty() || word.startsWith(u'<') || word.startsWith(u'[') || word.startsWith(u'+');
}

} // namespace

PocketSphinxSettings PocketSphinxSettings::thorough()
{
    PocketSphinxSettings s;
    s.maxHmmsPerFrame = 30000;
    s.skipSilence = false;
    return s;
}

PocketSphinxDecoder::~PocketSphinxDecoder()
{
    if (m_ps) {
        if (m_inUtterance)
            ps_end_utt(m_ps);
        ps_free(m_ps);
    }
    if (m_config)
        cmd_ln_free_r(m_config);
    // A decoder is a hundred megabytes in many small pieces, which the
    // allocator would keep for itself: give the freed memory back.
    malloc_trim(0);
}

Expected<std::unique_ptr<PocketSphinxDecoder>> PocketSphinxDecoder::open(
    const SpeechModel& model, const PocketSphinxSettings& settings)
{
    silenceLibraryLog();
    std::unique_ptr<PocketSphinxDecoder> decoder(new PocketSphinxDecoder);
    decoder->m_config = parseArguments(arguments(model, settings));
    if (!decoder->m_config)
        return fail(ErrorKind::invalidArgument, appLocalizedString(QStringLiteral("语音解码器不接受它的设置。")));
    decoder->m_ps = ps_init(decoder->m_config);
    if (!decoder->m_ps)
        return fail(ErrorKind::unavailable,
            appLocalizedString(QStringLiteral("无法加载设备端语音模型，请安装后重试或改用匀速提词。")));
    decoder->m_hasGeneralModel = ps_get_lm(decoder->m_ps, kGeneralSearch) != nullptr;
    // The only search the settings can make is the general model's (and
    // ps_get_search would leak its iterator over the searches).
    decoder->m_hasSearch = decoder->m_hasGeneralModel;
    return decoder;
}

bool PocketSphinxDecoder::loadsSafely(const SpeechModel& model, double timeoutSeconds)
{
    static const std::string program = modelCheckProgram();
    if (program.empty()) {
        std::fprintf(stderr, "lunavek: lunavek-model-check is not installed; no speech model can be checked\n");
        return false;
    }
    PocketSphinxSettings settings;
    settings.skipSilence = false; // decode every frame of the probe
    std::vector<std::string> args = arguments(model, settings);
    // Scoring every senone in every frame reads all of the acoustic model,
    // so a cut-off file shows up in the check rather than later.
    args.insert(args.end(), { "-compallsen", "yes" });
    const pid_t pid = startModelCheck(program, args);
    if (pid < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0)
            return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// process does not resample, so the samples given to it must already have this rate.
int PocketSphinxDecoder::sampleRate() const
{
    return int(cmd_ln_float32_r(ps_get_config(m_ps), "-samprate"));
}

bool PocketSphinxDecoder::knows(const QString& word) const
{
    const QByteArray utf8 = word.toUtf8();
    if (utf8.isEmpty())
        return false;
    char* phones = ps_lookup_word(m_ps, utf8.constData());
    if (!phones)
        return false;
    // The lookup returns a newly allocated string of phones, which the caller has to release with
    // the library's own function.
    ckd_free(phones);
    return true;
}

Expected<int> PocketSphinxDecoder::biasTowards(const QStringList& phrases, double weight)
{
    if (m_inUtterance)
        return fail(ErrorKind::invalidArgument, appLocalizedString(QStringLiteral("一句话识别到一半时无法更换搜索。")));
    if (ps_get_lm(m_ps, kScriptSearch))
        return fail(ErrorKind::invalidArgument, appLocalizedString(QStringLiteral("解码器已经有文稿模型。")));
    const auto runs = PocketSphinxBiasModel::knownWordRuns(phrases, [this](const QString& w) { return knows(w); });
    QSet<QString> distinct;
    for (const QStringList& run : runs)
        for (const QString& w : run)
            distinct.insert(w);
    const QByteArray arpa = PocketSphinxBiasModel::bigramArpa(runs);
    if (arpa.isEmpty())
        return 0;

    // The model text lives in an anonymous memory file: nothing is written
    // to disk, and the reader opens it by its /proc name.
    const int fd = memfd_create("lunavek-script-model", MFD_CLOEXEC);
    if (fd < 0)
        return fail(ErrorKind::io, appLocalizedString(QStringLiteral("无法为文稿模型创建内存文件。")));
    qsizetype written = 0;
    while (written < arpa.size()) {
        const ssize_t n = ::write(fd, arpa.constData() + written, size_t(arpa.size() - written));
        if (n <= 0) {
            ::close(fd);
            return fail(ErrorKind::io, appLocalizedString(QStringLiteral("无法写入文稿模型。")));
        }
        written += n;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    ngram_model_t* script = ngram_model_read(m_config, path.c_str(), NGRAM_ARPA, ps_get_logmath(m_ps));
    ::close(fd);
    if (!script)
        return fail(ErrorKind::format, appLocalizedString(QStringLiteral("无法读取文稿模型。")));

    // Every model here is counted: the set takes its own reference to each
    // of its models and the search one to its model, so this function lets
    // go of each reference it made itself (the read, the set) once it has
    // handed the model on.
    ngram_model_t* model = script;
    if (m_hasGeneralModel && weight < 1.0) {
        ngram_model_t* models[2] = { ps_get_lm(m_ps, kGeneralSearch), script };
        char generalName[] = "general";
        char scriptName[] = "script";
        char* names[2] = { generalName, scriptName };
        const float32 weights[2] = { float32(1.0 - weight), float32(weight) };
        model = ngram_model_set_init(m_config, models, names, weights, 2);
        ngram_model_free(script);
        if (!model)
            return fail(ErrorKind::format, appLocalizedString(QStringLiteral("无法将文稿模型与通用语言模型合并。")));
    }
    const int added = ps_set_lm(m_ps, kScriptSearch, model);
    ngram_model_free(model);
    if (added < 0 || ps_set_search(m_ps, kScriptSearch) < 0)
        return fail(ErrorKind::format, appLocalizedString(QStringLiteral("无法使用文稿模型。")));
    m_hasSearch = true;
    return int(distinct.size());
}

bool PocketSphinxDecoder::startUtterance()
{
    if (!m_hasSearch || m_inUtterance)
        return false;
    m_inUtterance = ps_start_utt(m_ps) >= 0;
    return m_inUtterance;
}

// Takes audio only inside an utterance. wholeUtterance promises that this one block is the entire
// utterance, so it must stay false when audio arrives in pieces.
bool PocketSphinxDecoder::process(std::span<const int16_t> samples, bool wholeUtterance)
{
    if (!m_inUtterance)
        return false;
    if (samples.empty())
        return true;
    // The result is a number of frames, and zero is fine: a short block may not fill a frame yet.
    // Only a negative value is an error.
    return ps_process_raw(m_ps, reinterpret_cast<const int16*>(samples.data()), samples.size(), FALSE,
               wholeUtterance ? TRUE : FALSE)
        >= 0;
}

bool PocketSphinxDecoder::inSpeech() const
{
    return m_inUtterance && ps_get_in_speech(m_ps);
}

// Inside an utterance this is the partial text so far, after endUtterance the final one. The
// library keeps the returned buffer, so the text is copied out at once.
QString PocketSphinxDecoder::hypothesis() const
{
    if (!m_hasSearch)
        return {};
    int32 score = 0;
    const char* hyp = ps_get_hyp(m_ps, &score);
    return hyp ? QString::fromUtf8(hyp).simplified() : QString();
}

bool PocketSphinxDecoder::endUtterance()
{
    if (!m_inUtterance)
        return false;
    // Cleared before the call, so that even a failed end lets a new utterance start and the
    // destructor does not end this one twice.
    m_inUtterance = false;
    return ps_end_utt(m_ps) >= 0;
}

std::vector<DecodedWord> PocketSphinxDecoder::words() const
{
    std::vector<DecodedWord> words;
    if (!m_hasSearch)
        return words;
    const double frameRate = double(cmd_ln_int32_r(ps_get_config(m_ps), "-frate"));
    // ps_seg_next frees the iterator when it runs out, so leaving this loop early would leak it.
    for (ps_seg_t* seg = ps_seg_iter(m_ps); seg; seg = ps_seg_next(seg)) {
        const QString word = baseWord(ps_seg_word(seg));
        if (isFiller(word))
            continue;
        int first = 0;
        int last = 0;
        ps_seg_frames(seg, &first, &last);
        // The last frame is inclusive, hence the added 1: at 100 frames a second, frames 30 to 49
        // give 0.30 to 0.50 seconds.
        words.push_back({ word, first / frameRate, (last + 1) / frameRate });
    }
    return words;
}

} // namespace lunavek::platform
