// Whether the tests were built with a sanitizer, for the few tests that
// cannot show what they check under one, and why they cannot.
#pragma once

#include <csignal>
#include <string>

#ifdef __has_feature
#define TESTS_HAVE_FEATURE(name) __has_feature(name)
#else
#define TESTS_HAVE_FEATURE(name) 0
#endif

#if defined(__SANITIZE_ADDRESS__) || TESTS_HAVE_FEATURE(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__) || TESTS_HAVE_FEATURE(thread_sanitizer)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif

#undef TESTS_HAVE_FEATURE

inline constexpr bool kSanitized = kAddressSanitizer || kThreadSanitizer;

// Whether a table's case `name` is left out because this build is sanitized
// and `why` (null: the case shows under a sanitizer too); a case left out is
// added to `hidden`, the account a test skips with once its other cases ran.
inline bool hiddenBySanitizer(const char* name, const char* why, std::string& hidden) {
    if (!kSanitized || !why) return false;
    hidden += std::string(hidden.empty() ? "" : "; ") + name + ": " + why;
    return true;
}

// A sanitizer takes a crash over: it reports it and exits with its own code.
inline constexpr char kSanitizerTakesCrashes[] = "a sanitizer ends a crashing process with its own exit code";

// Whether a sanitizer takes SIGABRT over as it does a crash, as it does when
// its options set handle_abort: it has put its own handler in the signal's
// place, which a child inherits.
inline bool sanitizerTakesAborts() {
    struct sigaction current {};
    return kSanitized && ::sigaction(SIGABRT, nullptr, &current) == 0 && current.sa_handler != SIG_DFL;
}
inline constexpr char kSanitizerTakesAborts[] =
    "the sanitizer handles aborts (handle_abort in its options): it ends an aborting process with its "
    "own exit code";

// A sanitizer reserves terabytes of address space at its start and takes its
// heap from them, so a cap on address space above what a process started
// with never binds; its allocator then fails on its own terms.
inline constexpr char kSanitizerHidesTheCap[] =
    "a sanitizer's heap lies in address space reserved before the cap, which never binds";
