// What the panel's frame asks of a window manager, read from the X server as a window manager
// reads it: the real program on an X server of its own (Xvfb), with no window manager, so that
// what is read is the panel's own request and nothing a manager made of it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"

namespace orvane::test {
namespace {

// Generous for a loaded machine; a wait ends as soon as what it waits for has happened.
constexpr int kAppearMs = 30000;
constexpr int kEndMs = 10000;

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr std::uint32_t kMwmHasFunctions = 1u << 0;
constexpr std::uint32_t kMwmHasDecorations = 1u << 1;
constexpr std::uint32_t kMwmFunctionAll = 1u << 0;
constexpr std::uint32_t kMwmFunctionResize = 1u << 1;
constexpr std::uint32_t kMwmFunctionMove = 1u << 2;
constexpr std::uint32_t kMwmFunctionMinimize = 1u << 3;
constexpr std::uint32_t kMwmFunctionMaximize = 1u << 4;
constexpr std::uint32_t kMwmFunctionClose = 1u << 5;
constexpr std::uint32_t kMwmDecorationAll = 1u << 0;
constexpr std::uint32_t kMwmDecorationBorder = 1u << 1;
constexpr std::uint32_t kMwmDecorationResizeHandle = 1u << 2;
constexpr std::uint32_t kMwmDecorationTitle = 1u << 3;
constexpr std::uint32_t kMwmDecorationMinimize = 1u << 5;
constexpr std::uint32_t kMwmDecorationMaximize = 1u << 6;

// WM_NORMAL_HINTS: flags, then the minimum size at words 5 and 6, the maximum at 7 and 8.
constexpr std::uint32_t kSizeHintMin = 1u << 4;
constexpr std::uint32_t kSizeHintMax = 1u << 5;
// WM_HINTS: flags, then the input field.
constexpr std::uint32_t kHintInput = 1u << 0;

// A program that is asked to end (SIGTERM) when the test is over, and killed if it does not.
class Program {
 public:
  explicit Program(const std::vector<std::string>& argv) : process_(argv) {}
  ~Program() {
    if (process_.Started()) ::kill(process_.Pid(), SIGTERM);
    process_.Finish(kEndMs);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  ChildProcess& Process() { return process_; }

 private:
  ChildProcess process_;
};

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
template <typename Reply>
using ReplyOf = std::unique_ptr<Reply, decltype(&std::free)>;

class PanelFrameTest : public testing::Test {
 protected:
  // One X server and one panel for the whole suite: every test only reads.
  static void SetUpTestSuite() {
    runtime_ = new TemporaryFolder("frame-hints-runtime");
    server_ = new Program({"/usr/bin/env", "Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen",
                           "0", "1280x1024x24"});
    const std::optional<std::string> number = server_->Process().ReadStdoutLine(kAppearMs);
    if (!number || number->empty()) return;
    const std::string display = ":" + *number;
    connection_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection_);
    // The panel's own runtime folder keeps it out of the shared one the toolkit would pick.
    panel_ = new Program({"/usr/bin/env", "DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                          "XDG_RUNTIME_DIR=" + runtime_->Path().string(), ORVANE_PANEL_PATH});
    frame_ = MappedWindowOf(panel_->Process().Pid());
  }

  static void TearDownTestSuite() {
    delete panel_;
    if (connection_ != nullptr) xcb_disconnect(connection_);
    delete server_;
    delete runtime_;
    panel_ = nullptr;
    connection_ = nullptr;
    server_ = nullptr;
    runtime_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(server_, nullptr);
    ASSERT_NE(connection_, nullptr) << "Xvfb did not start";
    ASSERT_FALSE(xcb_connection_has_error(connection_)) << "Xvfb does not answer";
    ASSERT_NE(frame_, XCB_WINDOW_NONE) << "the panel mapped no window";
  }

  static xcb_atom_t Atom(const char* name) {
    ReplyOf<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  // The property's 32-bit words; empty when the window has none.
  static std::vector<std::uint32_t> Words(xcb_window_t window, xcb_atom_t property) {
    ReplyOf<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr),
        &std::free);
    if (!reply || reply->format != 32) return {};
    const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {first, first + xcb_get_property_value_length(reply.get()) / 4};
  }

  static std::vector<std::uint32_t> Words(const char* property) {
    return Words(frame_, Atom(property));
  }

  static bool Holds(const std::vector<std::uint32_t>& words, const char* atom) {
    return std::find(words.begin(), words.end(), Atom(atom)) != words.end();
  }

  static xcb_window_t frame_;

 private:
  // The first window of `pid` that appears on the screen.
  static xcb_window_t MappedWindowOf(pid_t pid) {
    const xcb_atom_t pid_atom = Atom("_NET_WM_PID");
    const int fd = xcb_get_file_descriptor(connection_);
    for (;;) {
      xcb_generic_event_t* event = xcb_poll_for_event(connection_);
      if (event == nullptr) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, kAppearMs) <= 0) return XCB_WINDOW_NONE;
        event = xcb_poll_for_event(connection_);
        if (event == nullptr) {
          if (xcb_connection_has_error(connection_)) return XCB_WINDOW_NONE;
          continue;
        }
      }
      const ReplyOf<xcb_generic_event_t> owned(event, &std::free);
      if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) continue;
      const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
      const std::vector<std::uint32_t> owner = Words(window, pid_atom);
      if (!owner.empty() && pid_t(owner[0]) == pid) return window;
    }
  }

  static TemporaryFolder* runtime_;
  static Program* server_;
  static Program* panel_;
  static xcb_connection_t* connection_;
};

TemporaryFolder* PanelFrameTest::runtime_ = nullptr;
Program* PanelFrameTest::server_ = nullptr;
Program* PanelFrameTest::panel_ = nullptr;
xcb_connection_t* PanelFrameTest::connection_ = nullptr;
xcb_window_t PanelFrameTest::frame_ = XCB_WINDOW_NONE;

// Both the functions and the boxes drawn for them, since managers read either.
TEST_F(PanelFrameTest, AsksForNoMinimiseOrMaximiseBox) {
  const std::vector<std::uint32_t> motif = Words("_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 3u) << "the frame sets no Motif hints";
  ASSERT_EQ(motif[0] & (kMwmHasFunctions | kMwmHasDecorations),
            kMwmHasFunctions | kMwmHasDecorations);
  // With the "all" bit, the bits that follow are taken away instead of given.
  EXPECT_EQ(motif[1] & kMwmFunctionAll, 0u);
  EXPECT_EQ(motif[1] & (kMwmFunctionMinimize | kMwmFunctionMaximize), 0u);
  EXPECT_EQ(motif[2] & kMwmDecorationAll, 0u);
  EXPECT_EQ(motif[2] & (kMwmDecorationMinimize | kMwmDecorationMaximize), 0u);
}

TEST_F(PanelFrameTest, CanBeMovedResizedAndClosedFromItsFrame) {
  const std::vector<std::uint32_t> motif = Words("_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 3u);
  const std::uint32_t functions = kMwmFunctionMove | kMwmFunctionResize | kMwmFunctionClose;
  EXPECT_EQ(motif[1] & functions, functions);
  const std::uint32_t decorations =
      kMwmDecorationBorder | kMwmDecorationResizeHandle | kMwmDecorationTitle;
  EXPECT_EQ(motif[2] & decorations, decorations);

  // A maximum no larger than the minimum would pin the frame at one size.
  const std::vector<std::uint32_t> size = Words(frame_, XCB_ATOM_WM_NORMAL_HINTS);
  if (size.size() >= 9 && (size[0] & kSizeHintMax) != 0) {
    const std::uint32_t min_width = (size[0] & kSizeHintMin) != 0 ? size[5] : 1;
    const std::uint32_t min_height = (size[0] & kSizeHintMin) != 0 ? size[6] : 1;
    EXPECT_TRUE(size[7] > min_width || size[8] > min_height)
        << "the frame cannot be resized: at most " << size[7] << "x" << size[8];
  }

  EXPECT_TRUE(Holds(Words("WM_PROTOCOLS"), "WM_DELETE_WINDOW"))
      << "the close box would end the program instead of asking it to close";
}

// Types other than these (a utility window, a toolbar) lose the taskbar entry or the focus on
// a click under common managers.
TEST_F(PanelFrameTest, IsAnApplicationWindowForTheTaskbarThatTakesTheFocus) {
  const std::vector<std::uint32_t> types = Words("_NET_WM_WINDOW_TYPE");
  ASSERT_FALSE(types.empty());
  EXPECT_TRUE(types[0] == Atom("_NET_WM_WINDOW_TYPE_DIALOG") ||
              types[0] == Atom("_NET_WM_WINDOW_TYPE_NORMAL"));

  const std::vector<std::uint32_t> state = Words("_NET_WM_STATE");
  EXPECT_FALSE(Holds(state, "_NET_WM_STATE_SKIP_TASKBAR"));
  EXPECT_FALSE(Holds(state, "_NET_WM_STATE_SKIP_PAGER"));

  const std::vector<std::uint32_t> hints = Words(frame_, XCB_ATOM_WM_HINTS);
  ASSERT_GE(hints.size(), 2u);
  EXPECT_TRUE((hints[0] & kHintInput) == 0 || hints[1] != 0) << "the frame refuses the focus";
}

}  // namespace
}  // namespace orvane::test
