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
#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// Runs `call` as WhileWindowLive does; an exception it throws is thrown here.
// Called from any thread but the window's, it simply runs `call`.
void RunWhileWindowLive(const std::function<void()>& call);

template <typename Call>
auto WhileWindowLive(Call&& call) -> std::invoke_result_t<Call&> {
  using Result = std::invoke_result_t<Call&>;
  if constexpr (std::is_void_v<Result>) {
    RunWhileWindowLive(call);
  } else {
    std::optional<Result> result;
    RunWhileWindowLive([&] { result.emplace(call()); });
    return std::move(*result);
  }
}
