#include "platform/diagnostics/CrashHandler.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"

#if SKORRIN_HAS_BACKWARD
#define BACKWARD_HAS_DW 1
#include <backward.hpp>
#elif defined(__GLIBC__)
#include <execinfo.h>
#endif

namespace platform {

namespace {

constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The handler runs on a stack of its own, so a stack overflow can still report.
alignas(16) char alternateStack[256 * 1024];

void WriteAll(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void PrintTrace(int fd, int signal, void* context) {
  char header[160];
  std::snprintf(header, sizeof header, "skorrin crashed: %s (signal %d); stack trace follows\n",
                strsignal(signal), signal);
  WriteAll(fd, header);
#if SKORRIN_HAS_BACKWARD
  FILE* out = ::fdopen(::dup(fd), "w");
  if (!out) return;
  backward::StackTrace trace;
  // From the faulting instruction when the machine context tells it, so the
  // handler's own frames stay out of the trace.
#if defined(__x86_64__) && defined(__linux__)
  if (auto* uc = static_cast<ucontext_t*>(context))
    trace.load_from(reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]), 48, context,
                    reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RSP]));
  else
    trace.load_here(48);
#else
  trace.load_here(48, context);
#endif
  backward::Printer printer;
  printer.snippet = false;
  printer.color_mode = backward::ColorMode::never;
  printer.address = true;
  printer.print(trace, out);
  std::fputc('\n', out);
  std::fclose(out);
#elif defined(__GLIBC__)
  (void)context;
  void* frames[48];
  const int count = ::backtrace(frames, 48);
  ::backtrace_symbols_fd(frames, count, fd);
#else
  (void)context;
#endif
}

void OnCrash(int signal, siginfo_t*, void* context) {
  // A second fault while reporting ends the process at once.
  for (int s : CrashSignals) ::signal(s, SIG_DFL);
  PrintTrace(STDERR_FILENO, signal, context);
  if (const int log = Log::FileDescriptor(); log >= 0) PrintTrace(log, signal, context);
  ::raise(signal);
}

}  // namespace

void InstallCrashHandler() {
#ifdef __EMSCRIPTEN__
  // A page has no signals: a fault there is a trap that the browser's console reports.
  return;
#endif
  static bool installed = false;
  if (installed) return;
  installed = true;
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action{};
  action.sa_sigaction = OnCrash;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int s : CrashSignals) ::sigaction(s, &action, nullptr);
}

}  // namespace platform
