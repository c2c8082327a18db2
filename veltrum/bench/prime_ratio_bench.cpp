// Next prime, previous prime and random primes, Veltrum against its peers in
// interleaved rounds, reporting medians and spreads of CPU times and ratios.
//
// Cases: the next and the previous prime of 10^1023 + 12345 and of four
// random 1024-digit numbers (fixed seed, the numbers of veltrum_bench), and
// a random 1536-bit prime. Peers: GMP's mpz_nextprime, for the previous
// prime odd numbers downward through mpz_probab_prime_p(n, 25) (GMP 6.2 has
// no previous-prime function), and `openssl prime -generate -bits 1536`
// (a process per prime, minus the start-up of `openssl prime 3`).
//
// Every round runs each case for Veltrum and then for its peers, so that a
// change of the machine's load reaches both sides alike; all times are CPU
// times (every party is single-threaded): this process's own, or the
// children's user + system time for openssl.
//
// The same source builds three ways: natively (64-bit), with -m32 against
// GMP for i386, and for Windows with mingw, where it loads Veltrum.dll at
// run time like the program does and has no peer (run it under Wine).
//
// Natively the library's code is linked in, so that one run can time each
// Montgomery kernel the processor has (--kernels, in the same rounds, each
// against the same peer times) and print which one ran. The DLL chooses its
// own kernel once per process (VELTRUM_KERNEL in the environment forces
// one); the Windows build prints what the environment asked for.
//
//   prime_ratio_bench [--rounds N] [--primes N] [--no-openssl] [--label TEXT]
//                     [--kernels portable,mulx,avx2,ifma] [--case TEXT]
// (--case runs only the cases whose names contain TEXT.)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "bench_cases.h"
#include "veltrum.h"
#ifndef _WIN32
#include "veltrum/montgomery.hpp"
#endif

namespace {

using veltrum_bench::Numbers;
using veltrum_bench::Step;
#ifndef _WIN32
using veltrum_bench::OpensslRandomPrimeSeconds;
using veltrum_bench::ProcessCpuSeconds;
#endif

#ifdef _WIN32
// The exports the benchmark calls, bound from Veltrum.dll by name.
struct Library {
  DecimalInteger(VELTRUM_CALL* vd_new)();
  void(VELTRUM_CALL* vd_delete)(DecimalInteger);
  void(VELTRUM_CALL* vd_set_str)(DecimalInteger, const char*);
  void(VELTRUM_CALL* vd_set_hx)(DecimalInteger, BinaryInteger);
  const char*(VELTRUM_CALL* vd_get_str)(DecimalInteger, int, int);
  BinaryInteger(VELTRUM_CALL* vb_new)();
  void(VELTRUM_CALL* vb_delete)(BinaryInteger);
  void(VELTRUM_CALL* vb_set_hi)(BinaryInteger, DecimalInteger);
  void(VELTRUM_CALL* vb_next)(BinaryInteger, BinaryInteger);
  void(VELTRUM_CALL* vb_previous)(BinaryInteger, BinaryInteger);
  void(VELTRUM_CALL* vb_generate)(BinaryInteger, unsigned);
};

template <typename F>
bool Bind(HMODULE module, const char* name, F& f) {
  f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return f != nullptr;
}

const Library& Veltrum() {
  static Library lib = [] {
    Library l{};
    HMODULE m = LoadLibraryA("Veltrum.dll");
    if (!m || !Bind(m, "VD_new", l.vd_new) || !Bind(m, "VD_delete", l.vd_delete) ||
        !Bind(m, "VD_set_strA", l.vd_set_str) || !Bind(m, "VD_set_hx", l.vd_set_hx) ||
        !Bind(m, "VD_getStrA", l.vd_get_str) || !Bind(m, "VB_new", l.vb_new) ||
        !Bind(m, "VB_delete", l.vb_delete) || !Bind(m, "VB_set_hi", l.vb_set_hi) ||
        !Bind(m, "VB_nextPrime", l.vb_next) || !Bind(m, "VB_previousPrime", l.vb_previous) ||
        !Bind(m, "VB_generatePrime", l.vb_generate)) {
      std::fprintf(stderr, "cannot load Veltrum.dll\n");
      std::exit(1);
    }
    return l;
  }();
  return lib;
}

double ProcessCpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}
#else
struct Library {
  decltype(&VD_new) vd_new = VD_new;
  decltype(&VD_delete) vd_delete = VD_delete;
  decltype(&VD_set_strA) vd_set_str = VD_set_strA;
  decltype(&VD_set_hx) vd_set_hx = VD_set_hx;
  decltype(&VD_getStrA) vd_get_str = VD_getStrA;
  decltype(&VB_new) vb_new = VB_new;
  decltype(&VB_delete) vb_delete = VB_delete;
  decltype(&VB_set_hi) vb_set_hi = VB_set_hi;
  decltype(&VB_nextPrime) vb_next = VB_nextPrime;
  decltype(&VB_previousPrime) vb_previous = VB_previousPrime;
  decltype(&VB_generatePrime) vb_generate = VB_generatePrime;
};

const Library& Veltrum() {
  static const Library lib;
  return lib;
}

#endif

// CPU seconds per number; the primes found, as decimal text, in `found`
// (converted outside the timed spans).
double VeltrumStep(Step step, const std::vector<std::string>& numbers,
                   std::vector<std::string>& found) {
  const Library& v = Veltrum();
  DecimalInteger d = v.vd_new();
  BinaryInteger from = v.vb_new(), to = v.vb_new();
  double seconds = 0;
  found.clear();
  for (const std::string& n : numbers) {
    v.vd_set_str(d, n.c_str());
    double start = ProcessCpuSeconds();
    v.vb_set_hi(from, d);
    (step == Step::kNext ? v.vb_next : v.vb_previous)(to, from);
    seconds += ProcessCpuSeconds() - start;
    v.vd_set_hx(d, to);
    found.push_back(v.vd_get_str(d, 0, 0));
  }
  v.vd_delete(d);
  v.vb_delete(from);
  v.vb_delete(to);
  return seconds / numbers.size();
}

double VeltrumRandomPrimes(int primes) {
  const Library& v = Veltrum();
  BinaryInteger b = v.vb_new();
  double start = ProcessCpuSeconds();
  for (int i = 0; i < primes; ++i)
    v.vb_generate(b, 1536);
  double seconds = (ProcessCpuSeconds() - start) / primes;
  v.vb_delete(b);
  return seconds;
}

#ifndef _WIN32
double GmpStep(Step step, const std::vector<std::string>& numbers,
               std::vector<std::string>& found) {
  mpz_t n, p;
  mpz_inits(n, p, nullptr);
  double seconds = 0;
  found.clear();
  for (const std::string& text : numbers) {
    mpz_set_str(n, text.c_str(), 10);
    double start = ProcessCpuSeconds();
    veltrum_bench::GmpStep(step, p, n);
    seconds += ProcessCpuSeconds() - start;
    char* digits = mpz_get_str(nullptr, 10, p);
    found.push_back(digits);
    free(digits);
  }
  mpz_clears(n, p, nullptr);
  return seconds / numbers.size();
}
#endif

// FNV-1a over the texts: one line that the three builds must print alike.
unsigned long long Digest(const std::vector<std::string>& texts, unsigned long long h) {
  for (const std::string& t : texts) {
    for (unsigned char c : t + "\n") {
      h ^= c;
      h *= 1099511628211ULL;
    }
  }
  return h;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// "median [min, max]" of the values, with the unit's scale applied.
std::string Summary(const std::vector<double>& v, double scale, const char* format) {
  char text[96];
  auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  std::snprintf(text, sizeof text, format, Median(v) * scale, *lo * scale, *hi * scale);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3, primes = 50;
  bool openssl = true;
  std::string kernel_list, only;
  std::string label = sizeof(void*) == 8 ? "64-bit" : "32-bit";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--primes") && i + 1 < argc) {
      primes = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--no-openssl")) {
      openssl = false;
    } else if (!std::strcmp(argv[i], "--label") && i + 1 < argc) {
      label = argv[++i];
    } else if (!std::strcmp(argv[i], "--kernels") && i + 1 < argc) {
      kernel_list = argv[++i];
    } else if (!std::strcmp(argv[i], "--case") && i + 1 < argc) {
      only = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--rounds N] [--primes N] [--no-openssl] [--label TEXT] "
                   "[--kernels portable,mulx,avx2,ifma]\n",
                   argv[0]);
      return 2;
    }
  }
  // The parties on Veltrum's side: one per kernel asked for (natively), or
  // the library's own choice.
  std::vector<std::string> ours_names;
#ifdef _WIN32
  openssl = false;
  const char* asked = std::getenv("VELTRUM_KERNEL");
  ours_names.push_back(
      std::string("Veltrum (") +
      (asked != nullptr ? std::string("VELTRUM_KERNEL=") + asked : std::string("its own choice")) +
      ")");
  auto use = [](size_t) {};
#else
  std::vector<veltrum::Kernel> kernels;
  for (size_t at = 0; at <= kernel_list.size() && !kernel_list.empty();) {
    size_t end = std::min(kernel_list.find(',', at), kernel_list.size());
    const std::string name = kernel_list.substr(at, end - at);
    bool known = false;
    for (veltrum::Kernel k : {veltrum::Kernel::kPortable, veltrum::Kernel::kMulx,
                              veltrum::Kernel::kAvx2, veltrum::Kernel::kIfma}) {
      if (name != veltrum::Montgomery::KernelName(k)) continue;
      known = true;
      if (veltrum::Montgomery::KernelAvailable(k)) {
        kernels.push_back(k);
      } else {
        std::fprintf(stderr, "no %s kernel on this processor: left out\n", name.c_str());
      }
    }
    if (!known) {
      std::fprintf(stderr, "unknown kernel %s\n", name.c_str());
      return 2;
    }
    at = end + 1;
  }
  if (kernels.empty()) kernels.push_back(veltrum::Montgomery::PreferredKernel());
  for (veltrum::Kernel k : kernels)
    ours_names.push_back(std::string("Veltrum ") + veltrum::Montgomery::KernelName(k));
  auto use = [&kernels](size_t k) { veltrum::Montgomery::UseKernel(kernels[k]); };
#endif

  struct Case {
    const char* name;
    Step step;
    bool random;
  };
  const Case cases[] = {{"next prime after 10^1023 + 12345", Step::kNext, false},
                        {"next prime after random 1024-digit numbers", Step::kNext, true},
                        {"previous prime before 10^1023 + 12345", Step::kPrevious, false},
                        {"previous prime before random 1024-digit numbers", Step::kPrevious, true}};
  const std::string random_name =
      "random 1536-bit prime (" + std::to_string(primes) + " per round)";
  // times[case][party]: one value per round.
  std::map<std::string, std::map<std::string, std::vector<double>>> times;
  std::vector<std::string> order;
  auto wanted = [&only](const std::string& name) { return name.find(only) != std::string::npos; };
  for (const Case& c : cases) {
    if (wanted(c.name)) order.push_back(c.name);
  }
  if (wanted(random_name)) order.push_back(random_name);

  unsigned long long digest = 14695981039346656037ULL;
  for (int round = 1; round <= rounds; ++round) {
    for (const Case& c : cases) {
      if (!wanted(c.name)) continue;
      const std::vector<std::string> numbers = Numbers(c.random);
      std::vector<std::string> theirs;
      std::vector<std::vector<std::string>> ours(ours_names.size());
      for (size_t k = 0; k < ours_names.size(); ++k) {
        use(k);
        times[c.name][ours_names[k]].push_back(VeltrumStep(c.step, numbers, ours[k]));
        if (ours[k] != ours[0]) {
          std::fprintf(stderr, "%s: %s and %s found different primes\n", c.name,
                       ours_names[k].c_str(), ours_names[0].c_str());
          return 1;
        }
      }
      if (round == 1) digest = Digest(ours[0], digest);
#ifndef _WIN32
      times[c.name]["GMP"].push_back(GmpStep(c.step, numbers, theirs));
      if (ours[0] != theirs) {
        std::fprintf(stderr, "%s: Veltrum and GMP found different primes\n", c.name);
        return 1;
      }
#endif
      std::fprintf(stderr, "round %d: %s done\n", round, c.name);
    }
    if (!wanted(random_name)) continue;
    for (size_t k = 0; k < ours_names.size(); ++k) {
      use(k);
      times[random_name][ours_names[k]].push_back(VeltrumRandomPrimes(primes));
    }
#ifndef _WIN32
    if (openssl) {
      double s = OpensslRandomPrimeSeconds(primes);
      if (s > 0) times[random_name]["OpenSSL"].push_back(s);
    }
#endif
    std::fprintf(stderr, "round %d: %s done\n", round, random_name.c_str());
  }

  std::printf("%s, %d rounds; CPU ms per number (per prime): median [min, max]\n", label.c_str(),
              rounds);
  std::printf("digest of the primes found: %016llx%s\n", digest,
#ifdef _WIN32
              ""
#else
              " (each the same as GMP's)"
#endif
  );
  std::printf("%-50s %-30s %-24s %s\n", "case", "party", "peer", "party / peer");
  for (const std::string& name : order) {
    const auto& parties = times[name];
    for (const std::string& party : ours_names) {
      const std::vector<double>& ours = parties.at(party);
      bool any_peer = false;
      for (const auto& [peer, theirs] : parties) {
        if (peer.rfind("Veltrum", 0) == 0) continue;
        any_peer = true;
        // Ratios of the same round, so that both sides saw the same load.
        std::vector<double> ratios;
        for (size_t r = 0; r < ours.size() && r < theirs.size(); ++r)
          ratios.push_back(ours[r] / theirs[r]);
        std::printf("%-50s %-30s %-24s %s\n", name.c_str(),
                    (party + " " + Summary(ours, 1e3, "%.0f [%.0f, %.0f]")).c_str(),
                    (peer + " " + Summary(theirs, 1e3, "%.0f [%.0f, %.0f]")).c_str(),
                    Summary(ratios, 1, "%.3f [%.3f, %.3f]").c_str());
      }
      if (!any_peer) {
        std::printf("%-50s %-30s\n", name.c_str(),
                    (party + " " + Summary(ours, 1e3, "%.0f [%.0f, %.0f]")).c_str());
      }
    }
  }
  return 0;
}
