// lunavek-model-check: loads a speech model and decodes a moment of noise,
// so that the program learns whether the library can use the model without
// letting it near the program itself. Some damaged model files make the
// library end its process (it calls exit()) or crash; here that ends only
// this small program, which runs none of the application's code.
//
//   lunavek-model-check PARENT_PID PROGRAM_NAME -hmm ... (decoder arguments)
//
// Exits 0 when the model loads and decodes; anything else (another status,
// a signal) means it cannot be used. It ends at once when the process that
// started it ends, and does not start when that one is already gone.

#include <pocketsphinx.h>
#include <sphinxbase/cmd_ln.h>
#include <sphinxbase/err.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3)
        _exit(2);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Started by a process that has ended in the meantime: nobody waits.
    if (getppid() != pid_t(std::strtol(argv[1], nullptr, 10)))
        _exit(2);
    const rlimit noCore { 0, 0 };
    setrlimit(RLIMIT_CORE, &noCore);
    err_set_logfp(nullptr);

    cmd_ln_t* config = cmd_ln_parse_r(nullptr, ps_args(), argc - 2, argv + 2, TRUE);
    if (!config)
        _exit(2);
    ps_decoder_t* ps = ps_init(config);
    if (!ps)
        _exit(3);
    if (ps_get_lm(ps, "_default") == nullptr)
        _exit(0); // loads; a search is added later from the script's words

    // A second of quiet noise with a tone in it exercises the acoustic
    // model, the dictionary and the language model.
    const int rate = int(cmd_ln_float32_r(ps_get_config(ps), "-samprate"));
    std::vector<int16> samples(size_t(std::max(rate, 8000)));
    std::uint32_t seed = 12345;
    for (size_t i = 0; i < samples.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int noise = int(seed >> 24) - 128;
        const int tone = (i / 20) % 2 ? 3000 : -3000;
        samples[i] = int16(noise * 4 + (i > samples.size() / 3 ? tone : 0));
    }
    if (ps_start_utt(ps) < 0 || ps_process_raw(ps, samples.data(), samples.size(), FALSE, FALSE) < 0
        || ps_end_utt(ps) < 0)
        _exit(4);
    int32 score = 0;
    (void)ps_get_hyp(ps, &score);
    // _exit: the verdict is all that is wanted, nothing needs tidying.
    _exit(0);
}
