// The window's thread never blocks in a file-system call of a run. A share
// that stops answering, a long flush or a slow listing would otherwise leave
// the window without reading its messages, and Windows draws a window that
// has read none for five seconds as "(Não respondendo)" and offers to close
// the program half-way through the run.
//
// WhileWindowLive hands the call to a helper thread and runs a local event
// loop on the window's thread until it returns: the window repaints, its
// timers tick and it answers the system, while the run itself stands still,
// since the step under way is still the caller. The user's input (keys,
// clicks) is held back until the call has returned and delivered afterwards,
// so nothing done meanwhile can start another step or touch the run's state.
// The call must not touch widgets: it runs on the helper thread.
//
// A call that has waited kStalledCallMs is told to the window through its
// StalledCallNotice, so that the window can say what it waits for. When the
// system has no thread to give (std::thread's std::system_error), the call
// runs on the window's thread instead: the window then waits for that one
// call, and the run goes on.
#pragma once

#include <functional>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

inline constexpr int kStalledCallMs = 2000;

// Both run on the window's thread: `show` once the call has waited
// kStalledCallMs, `end` after it returned, only when `show` ran.
struct StalledCallNotice {
  std::function<void()> show;
  std::function<void()> end;
};

// Runs `call` as WhileWindowLive does; an exception it throws is thrown here.
// Called from any thread but the window's, it simply runs `call`.
void RunWhileWindowLive(const std::function<void()>& call, const StalledCallNotice& notice = {});

template <typename Call>
auto WhileWindowLive(Call&& call, const StalledCallNotice& notice = {})
    -> std::invoke_result_t<Call&> {
  using Result = std::invoke_result_t<Call&>;
  if constexpr (std::is_void_v<Result>) {
    RunWhileWindowLive(call, notice);
  } else {
    std::optional<Result> result;
    RunWhileWindowLive([&] { result.emplace(call()); }, notice);
    return std::move(*result);
  }
}

namespace window_live_detail {

// The start of the helper thread, a seam for the tests: a start that throws
// std::system_error stands for a system out of threads.
struct HelperCalls {
  std::thread (*start)(std::function<void()> body);
};
HelperCalls& HelperCallsInUse();

}  // namespace window_live_detail
