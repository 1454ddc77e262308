// Connecting, initialising, polling, disconnecting, losing the unit and ending the panel, on
// the headless window with the simulated unit behind the fake port.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/controller/panel_look.h"
#include "tests/support/panel_fixture.h"

namespace orvane::test {
namespace {

using Commands = std::vector<std::string>;

// The exact command sequence that a successful Connect sends, start command first. Tests compare
// Commands() against this whole list, so adding, dropping or reordering an initialisation step in
// the panel means changing it here too.
const Commands kInitialisation{"tt", "ll", "uu", "hh", "ii", "cc", "vv"};

// The trace of one command sent once per attempt, CommandExchange::kAttempts times, which is what
// the panel sends for a command the unit never answers before it gives up. If kAttempts were 3,
// Repeated("uu") would be {"uu", "uu", "uu"}.
Commands Repeated(const std::string& command) {
  return Commands(CommandExchange::kAttempts, command);
}

// Joins the lists in the order given, so Concat({{"tt"}, Repeated("ll")}) reads as "tt" once,
// followed by every attempt at "ll".
Commands Concat(std::initializer_list<Commands> parts) {
  Commands all;
  for (const Commands& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Three rounds check that the poll is timed from the end of each exchange rather than kept on a
// fixed beat: each round clears the trace and expects "uu" exactly kPollTimerMs later.
TEST(Session, ConnectInitialisesInOrderThenPollsHalfASecondAfterEachExchange) {
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  EXPECT_EQ(panel.Commands(), kInitialisation);
  EXPECT_TRUE(panel.window.Boxes().empty());
  for (int poll = 0; poll < 3; ++poll) {
    panel.ClearCommands();
    // One millisecond short of the interval must still be quiet, and the next millisecond must
    // bring the poll. Together they pin the interval to exactly kPollTimerMs.
    panel.window.RunFor(kPollTimerMs - 1);
    EXPECT_TRUE(panel.Commands().empty());
    panel.window.RunFor(1);
    EXPECT_EQ(panel.Commands(), Commands{"uu"});
  }
}

// After a plain initialisation the session controls are enabled, Connect and the Set, Lamp Off,
// Shutter Open and Clear Alarm controls stay disabled, and the unit's readings fill their boxes.
TEST(Session, InitialisationOpensTheSessionControls) {
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  HeadlessWindow& window = panel.window;
  for (const int id :
       {IDC_DISCONNECT, IDC_STATUS_GET, IDC_INTENSITY_GET, IDC_EXPOSURE_GET, IDC_VERSION_GET,
        IDC_INTENSITY_UP, IDC_INTENSITY_DOWN, IDC_EXPOSURE_UP, IDC_EXPOSURE_DOWN, IDC_EXPOSURE_EDIT,
        IDC_VERSION_EDIT, IDC_INTENSITY_LIST, IDC_EXPOSURE_TIMER, IDC_ACTIVE_LABEL,
        IDC_LAMP_HOURS_GET, IDC_LAMP_HOURS_EDIT, IDC_LAMP_ON}) {
    // Streaming the id names the control that failed, because the loop would otherwise report only
    // the line.
    EXPECT_TRUE(window.IsEnabled(id)) << id;
  }
  for (const int id : {IDC_CONNECT, IDC_INTENSITY_SET, IDC_EXPOSURE_SET, IDC_LAMP_OFF,
                       IDC_SHUTTER_OPEN, IDC_CLEAR_ALARM}) {
    EXPECT_FALSE(window.IsEnabled(id)) << id;
  }
  EXPECT_TRUE(window.IsChecked(IDC_EXPOSURE_TIMER));
  // These are the values the fixture's simulated unit gives when a test sets nothing. Other tests
  // rely on the difference from them; for example, the lagging-unit test sets 4321.
  EXPECT_EQ(window.GetText(IDC_LAMP_HOURS_EDIT), "1234");
  EXPECT_EQ(window.GetText(IDC_VERSION_EDIT), "2.3");
}

// One way for Connect to fail. arrange sets up the fault, and the other fields give everything the
// panel must show afterwards: its boxes in order, the commands actually sent, whether the port is
// still held, and the console lines.
struct ConnectFailure {
  std::string name;
  std::function<void(PanelFixture&)> arrange;
  std::vector<BoxSeen> boxes;
  Commands sent;
  // This is true only in StartRefused. A "tt" that the unit refuses leaves the port held, while
  // every other failure closes it or never opens it.
  bool port_left_open;
  // What whoever started the panel reads on its console: why, where the box does not say.
  std::vector<std::string> console;
};

// Compared character for character with the box the panel raises, so this text must match the
// panel's string exactly.
const BoxSeen kCannotOpen{"Connot open selected COM, try again", "Error", MsgButtons::kOk,
                          MsgIcon::kWarning};
// The same box is raised for silence after every attempt at "tt" and for a "tt" answered with a
// bare number, as the StartUnanswered and StartAnsweredWithANumber cases show.
const BoxSeen kNoResponseOnConnect{
    "No response from Unit. Check connections and/or COM port.\r\n"
    " Then reconnect after closing this window.",
    "Error", MsgButtons::kOk, MsgIcon::kWarning};

// Each ConnectFailure value runs LeavesThePanelAsItWas once, under the test name taken from its
// name field.
class ConnectFailureTest : public ::testing::TestWithParam<ConnectFailure> {};

// A failed Connect must put every control back as it found it. The look is captured before the
// click and compared afterwards, so a control that is enabled and never disabled again fails here.
TEST_P(ConnectFailureTest, LeavesThePanelAsItWas) {
  const ConnectFailure& failure = GetParam();
  PanelFixture panel;
  // arrange runs before the snapshot, so whatever it changes itself, such as emptying the port
  // box, counts as part of how the panel was.
  failure.arrange(panel);
  const PanelLook before = LookOf(panel.window);

  panel.window.Click(IDC_CONNECT);
  panel.window.Settle();

  EXPECT_EQ(BoxesOf(panel.window), failure.boxes);
  EXPECT_EQ(panel.Commands(), failure.sent);
  EXPECT_EQ(panel.device.IsOpen(), failure.port_left_open);
  EXPECT_EQ(panel.window.ConsoleLines(), failure.console);
  EXPECT_FALSE(panel.dlg.View().connected);
  // PC_NONE means that no command code was left in the slot for a later idle call to run.
  EXPECT_EQ(panel.dlg.View().pending, PC_NONE);
  EXPECT_EQ(LookOf(panel.window), before);
  // Nothing was left queued or polling.
  panel.ClearCommands();
  // Three seconds with nothing sent shows that neither a poll timer nor a queued command outlived
  // the failure.
  panel.window.RunFor(3000);
  EXPECT_TRUE(panel.Commands().empty());
}

// Only the cases that reach the unit have commands in their trace. Only a refused "tt" leaves the
// port open. Only the cases that fail before any command is sent write a console line; the box
// already says why when the unit itself fails.
INSTANTIATE_TEST_SUITE_P(
    Session, ConnectFailureTest,
    ::testing::Values(
        ConnectFailure{"EmptyPortList",
                       [](PanelFixture& p) {
                         // The adapter is gone by the time the operator opens the list.
                         p.ports.clear();
                         // Opening the drop-down rescans the now empty port list, so both the list
                         // and the box are empty before Connect is clicked.
                         p.window.OpenDropDown(IDC_PORT_LIST);
                         p.window.Settle();
                       },
                       {kCannotOpen},
                       {},
                       false,
                       {"OrvaneGUIV2: no port is named"}},
        ConnectFailure{"BoxCleared",
                       [](PanelFixture& p) {
                         // Clearing the text leaves the listed row in place, yet Connect finds no
                         // name. It gets the same box and console line as an empty list does.
                         p.window.TypeText(IDC_PORT_LIST, "");
                         p.window.Settle();
                       },
                       {kCannotOpen},
                       {},
                       false,
                       {"OrvaneGUIV2: no port is named"}},
        ConnectFailure{"PortHeldByAnotherProgram",
                       [](PanelFixture& p) { p.device.SetBusy(PanelFixture::kPortPath, true); },
                       {kCannotOpen},
                       {},
                       false,
                       {"OrvaneGUIV2: /dev/ttyFAKE0: held by another program"}},
        ConnectFailure{
            "LineSettingsUnreadable",
            [](PanelFixture& p) { p.device.fail_read_settings = true; },
            {{"GetCommState Error", "Error", MsgButtons::kOk, MsgIcon::kError}, kCannotOpen},
            {},
            false,
            {"OrvaneGUIV2: /dev/ttyFAKE0 cannot be set to the unit's line format"}},
        ConnectFailure{
            "LineSettingsRejected",
            [](PanelFixture& p) { p.device.fail_write_settings = true; },
            {{"SetCommState Error", "Error", MsgButtons::kOk, MsgIcon::kError}, kCannotOpen},
            {},
            false,
            {"OrvaneGUIV2: /dev/ttyFAKE0 cannot be set to the unit's line format"}},
        ConnectFailure{"TimeoutsUnreadable",
                       [](PanelFixture& p) { p.device.fail_read_timeouts = true; },
                       {kCannotOpen},
                       {},
                       false,
                       {"OrvaneGUIV2: /dev/ttyFAKE0 cannot be set to the unit's line format"}},
        ConnectFailure{
            "TimeoutsRejected",
            [](PanelFixture& p) { p.device.fail_write_timeouts = true; },
            {{"StCommTimeouts function failed", "Com Port Error", MsgButtons::kOk, MsgIcon::kError},
             kCannotOpen},
            {},
            false,
            {"OrvaneGUIV2: /dev/ttyFAKE0 cannot be set to the unit's line format"}},
        ConnectFailure{"StartRefused",
                       [](PanelFixture& p) { p.unit.Refuse("tt"); },
                       {{"Command is wrong", "Error", MsgButtons::kOk, MsgIcon::kWarning}},
                       {"tt"},
                       true,
                       {}},
        ConnectFailure{"StartUnanswered",
                       [](PanelFixture& p) { p.line.Faults().silent = true; },
                       {kNoResponseOnConnect},
                       Repeated("tt"),
                       false,
                       {}},
        ConnectFailure{"StartAnsweredWithANumber",
                       [](PanelFixture& p) { p.unit.SetAnswer("tt", "7"); },
                       {kNoResponseOnConnect},
                       {"tt"},
                       false,
                       {}}),
    [](const ::testing::TestParamInfo<ConnectFailure>& info) { return info.param.name; });

// One typed-name case: the text typed into the box, the device expected to be opened (empty when
// none is), and the row expected to be selected afterwards.
struct TypedPort {
  std::string name;
  std::string typed;
  std::string opened;  // empty: nothing opened
  int selected_after;
};

// Makes gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const TypedPort& c, std::ostream* os) { *os << c.name; }

class TypedPortTest : public ::testing::TestWithParam<TypedPort> {};

// The port list's edit field takes a typed device path: Connect opens what the box shows. A
// text naming a row selects that row; typed text never becomes a row.
TEST_P(TypedPortTest, ConnectOpensWhatTheBoxShows) {
  const TypedPort& c = GetParam();
  constexpr const char* kSecondPort = "/dev/ttyFAKE1";
  constexpr const char* kUnlistedPort = "/dev/ttyUSB3";
  // The fixture lists two rows. The second row and an unlisted third device are added to the fake
  // device so that both can be opened, while /dev/ttyUSB9 in NoSuchDevice exists nowhere and fails
  // to open.
  PanelFixture panel({{PanelFixture::kPortPath, ""}, {kSecondPort, ""}});
  panel.device.AddPort(kSecondPort);
  panel.device.AddPort(kUnlistedPort);
  const std::vector<std::string> rows{PanelFixture::kPortPath, kSecondPort};
  ASSERT_EQ(panel.window.ComboItems(IDC_PORT_LIST), rows);

  // The text is typed straight into the edit field, with no row picked, so Connect has only the
  // box's text to go by.
  panel.window.TypeText(IDC_PORT_LIST, c.typed);
  panel.window.Click(IDC_CONNECT);
  panel.window.Settle();

  EXPECT_EQ(panel.device.OpenName(), c.opened);
  EXPECT_EQ(panel.dlg.View().connected, !c.opened.empty());
  if (c.opened.empty()) ExpectLastBox(panel.window, kCannotOpen.text, "Error", MsgIcon::kWarning);
  // Only text that equals a row's path moves the selection. RowByItsPath selects row 1, while
  // UnlistedDevice opens /dev/ttyUSB3 and leaves row 0 selected.
  EXPECT_EQ(panel.window.ComboGetCurSel(IDC_PORT_LIST), c.selected_after);
  EXPECT_EQ(panel.window.ComboItems(IDC_PORT_LIST), rows);
  const std::vector<PortInfo> table = panel.dlg.View().ports;
  ASSERT_EQ(table.size(), rows.size());
  // The controller's port table must stay aligned with the combo, row for row, because the panel
  // maps a selected row back to a table entry by its index.
  for (std::size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(table[k].path, rows[k]);
}

INSTANTIATE_TEST_SUITE_P(
    Session, TypedPortTest,
    ::testing::Values(TypedPort{"RowByItsPath", "/dev/ttyFAKE1", "/dev/ttyFAKE1", 1},
                      TypedPort{"UnlistedDevice", "/dev/ttyUSB3", "/dev/ttyUSB3", 0},
                      TypedPort{"NoSuchDevice", "/dev/ttyUSB9", "", 0},
                      TypedPort{"Nothing", "", "", 0}),
    [](const ::testing::TestParamInfo<TypedPort>& info) { return info.param.name; });

// One rescan case: the ports at start, what the operator does before the list is reopened, the
// ports the next scan finds, and the selection and box text expected afterwards.
struct PortListRefresh {
  std::string name;
  std::vector<PortInfo> at_start;
  std::function<void(HeadlessWindow&)> operator_input;
  std::vector<PortInfo> found_later;
  int selected_after;
  std::string shown_after;
};

void PrintTo(const PortListRefresh& c, std::ostream* os) { *os << c.name; }

// kSimulated is the fixture's own openable port. kAdapter and kUart only feed scans, and their
// descriptions are checked against the combo's second column.
const PortInfo kSimulated{PanelFixture::kPortPath, "Simulated unit"};
const PortInfo kAdapter{"/dev/ttyUSB0", "FT232R USB UART"};
const PortInfo kUart{"/dev/ttyS0", "serial8250"};

class PortListRefreshTest : public ::testing::TestWithParam<PortListRefresh> {};

// Opening the port list while no session holds a port scans again. The box keeps showing what
// it showed, and row k stays the port of row k of the table.
TEST_P(PortListRefreshTest, OpeningTheListScansAgainAndKeepsWhatTheBoxShows) {
  const PortListRefresh& c = GetParam();
  PanelFixture panel(c.at_start);
  // The input is applied while the old list is still shown, so a selected row or typed text refers
  // to the at_start rows.
  c.operator_input(panel.window);
  // Only the next scan sees this change. The combo keeps showing at_start until the drop-down is
  // opened.
  panel.ports = c.found_later;

  panel.window.OpenDropDown(IDC_PORT_LIST);
  panel.window.Settle();

  // The expected rows are found_later in its own order, with each description kept at the same
  // index as its path.
  std::vector<std::string> paths;
  std::vector<std::string> descriptions;
  for (const PortInfo& port : c.found_later) {
    paths.push_back(port.path);
    descriptions.push_back(port.description);
  }
  EXPECT_EQ(panel.window.ComboItems(IDC_PORT_LIST), paths);
  EXPECT_EQ(panel.window.ComboDescriptions(IDC_PORT_LIST), descriptions);
  const std::vector<PortInfo> table = panel.dlg.View().ports;
  ASSERT_EQ(table.size(), paths.size());
  for (std::size_t k = 0; k < paths.size(); ++k) EXPECT_EQ(table[k].path, paths[k]);
  // The selection follows the port that was shown, not its row number. Where the shown port is
  // gone, it falls back to row 0, and where the text matches no row, it is -1.
  EXPECT_EQ(panel.window.ComboGetCurSel(IDC_PORT_LIST), c.selected_after);
  EXPECT_EQ(panel.window.GetText(IDC_PORT_LIST), c.shown_after);
}

// SelectedPortMovesDown puts kAdapter in at row 1, so kUart goes from row 1 to row 2.
// TypedPathNowFound selects the new row whose path equals the typed text, while TypedPathKept
// keeps the text with no row selected.
INSTANTIATE_TEST_SUITE_P(
    PortList, PortListRefreshTest,
    ::testing::Values(
        PortListRefresh{"AdapterPluggedIn",
                        {kSimulated},
                        [](HeadlessWindow&) {},
                        {kSimulated, kAdapter},
                        0,
                        kSimulated.path},
        PortListRefresh{"SelectedPortMovesDown",
                        {kSimulated, kUart},
                        [](HeadlessWindow& w) { w.SelectRow(IDC_PORT_LIST, 1); },
                        {kSimulated, kAdapter, kUart},
                        2,
                        kUart.path},
        PortListRefresh{"SelectedPortUnplugged",
                        {kSimulated, kAdapter},
                        [](HeadlessWindow& w) { w.SelectRow(IDC_PORT_LIST, 1); },
                        {kSimulated},
                        0,
                        kSimulated.path},
        PortListRefresh{"TypedPathKept",
                        {kSimulated},
                        [](HeadlessWindow& w) { w.TypeText(IDC_PORT_LIST, "/dev/ttyUSB5"); },
                        {kSimulated, kAdapter},
                        -1,
                        "/dev/ttyUSB5"},
        PortListRefresh{"TypedPathNowFound",
                        {kSimulated},
                        [](HeadlessWindow& w) { w.TypeText(IDC_PORT_LIST, kAdapter.path); },
                        {kSimulated, kAdapter},
                        1,
                        kAdapter.path}),
    [](const ::testing::TestParamInfo<PortListRefresh>& info) { return info.param.name; });

// While a port is held, by a session or after a refused "tt", the list stays as it is: the
// scan's own open would fail on that port and drop it.
TEST(PortList, StaysAsItIsWhileAPortIsHeld) {
  // Runs the same check for a live session and for the port left open after a refused "tt", since
  // the device is held in both cases.
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "start refused" : "session");
    PanelFixture panel;
    if (refused) panel.unit.Refuse("tt");
    EXPECT_EQ(panel.Connect(), !refused);
    ASSERT_TRUE(panel.device.IsOpen());
    // The scan would find this new port, so its absence afterwards proves that no scan ran.
    panel.ports.push_back(kAdapter);

    panel.window.OpenDropDown(IDC_PORT_LIST);
    panel.window.Settle();

    EXPECT_EQ(panel.window.ComboItems(IDC_PORT_LIST),
              std::vector<std::string>{PanelFixture::kPortPath});
  }
}

// An operator who may open no port sees an empty list and the box; the console names the ports
// left out and the group to join, each port once however often the list is opened again.
TEST(PortList, PortsDeniedForPermissionAreToldOnceEachWithTheGroupToJoin) {
  // Starts with no port that can be opened. denied lists ports the scan finds but may not open,
  // each with the group the console tells the operator to join.
  PanelFixture panel(std::vector<PortInfo>{});
  panel.denied = {{"/dev/ttyUSB0", "dialout"}, {"/dev/ttyS0", "dialout"}};
  panel.window.OpenDropDown(IDC_PORT_LIST);
  panel.window.Settle();
  // Reopening with the same denials must add no console line, since each port is reported only
  // once.
  panel.window.OpenDropDown(IDC_PORT_LIST);
  panel.window.Settle();
  // A newly denied port in another group gives exactly one new line, which names only that port.
  panel.denied.push_back({"/dev/ttyACM0", "uucp"});
  panel.window.OpenDropDown(IDC_PORT_LIST);
  panel.window.Settle();
  // With nothing listed, Connect raises the cannot-open box and its console line, which comes last
  // after the permission lines.
  panel.window.Click(IDC_CONNECT);
  panel.window.Settle();

  EXPECT_TRUE(panel.window.ComboItems(IDC_PORT_LIST).empty());
  EXPECT_EQ(BoxesOf(panel.window), std::vector<BoxSeen>{kCannotOpen});
  // The ports denied for the same group are joined into one line, in the order the scan gave them.
  EXPECT_EQ(panel.window.ConsoleLines(),
            (std::vector<std::string>{
                "OrvaneGUIV2: left out of the port list for lack of permission: /dev/ttyUSB0, "
                "/dev/ttyS0; join the group dialout (sudo usermod -aG dialout $USER) and log in "
                "again",
                "OrvaneGUIV2: left out of the port list for lack of permission: /dev/ttyACM0; "
                "join the group uucp (sudo usermod -aG uucp $USER) and log in again",
                "OrvaneGUIV2: no port is named"}));
}

// A unit that lags for a few seconds answers each command only after its first attempt timed
// out, and so a second time to the repeat. Once it answers in time again, the replies left
// over are dropped and every command gets its own answer.
TEST(Session, ALaggingUnitBackInTimeFindsThePanelInStep) {
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  // Each reply now lands 200 ms after the first attempt's window closes, and so inside the
  // repeat's window. One reply in every pair is then left over.
  panel.line.Faults().delay_ms = CommandExchange::kReceiveWindowMs + 200;
  panel.window.RunFor(3000);
  // Three seconds of late replies must not end the session, because each command is still answered
  // on its second attempt.
  ASSERT_TRUE(panel.dlg.View().connected);
  panel.line.Faults().delay_ms = 0;
  // Two poll cycles at normal speed let the panel drop the leftover replies before the exchange
  // that is checked.
  panel.window.RunFor(2 * kPollTimerMs);
  // 4321 differs from the 1234 read at connect, so the box shows 4321 only if this very "hh" got
  // its own answer.
  panel.unit.SetLampHours(4321);

  panel.window.Click(IDC_LAMP_HOURS_GET);
  panel.window.Settle();
  EXPECT_EQ(panel.window.GetText(IDC_LAMP_HOURS_EDIT), "4321");

  panel.ClearCommands();
  panel.window.Click(IDC_DISCONNECT);
  panel.window.Settle();
  // Disconnect sends "nn" followed by a "uu" status query, and no leftover repeats.
  EXPECT_EQ(panel.Commands(), (Commands{"nn", "uu"}));
  EXPECT_FALSE(panel.dlg.View().connected);
  EXPECT_TRUE(panel.window.Boxes().empty());
}

TEST(Session, ConnectAfterARefusedStartReopensThePortLeftOpen) {
  PanelFixture panel;
  panel.unit.Refuse("tt");
  EXPECT_FALSE(panel.Connect());
  ASSERT_TRUE(panel.device.IsOpen());

  panel.unit.Accept("tt");
  ASSERT_TRUE(panel.Connect());
  // Two opens show that the second Connect opens the port again rather than reusing the one left
  // open. The trace is the refused "tt" followed by the whole initialisation.
  EXPECT_EQ(panel.device.OpenCount(), 2);
  EXPECT_EQ(panel.Commands(), Concat({{"tt"}, kInitialisation}));
}

TEST(Session, AUnitFallingSilentEndsTheSessionOnce) {
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  panel.ClearCommands();
  panel.line.Faults().silent = true;

  // Ten seconds cover one poll and all of its attempts. Repeated("uu") then shows that no second
  // poll started after the loss.
  panel.window.RunFor(10'000);

  EXPECT_EQ(BoxesOf(panel.window), std::vector<BoxSeen>{kUnitLostBox});
  EXPECT_EQ(panel.Commands(), Repeated("uu"));
  ExpectDisconnectedPanel(panel.window);
  EXPECT_FALSE(panel.dlg.View().polling);
  EXPECT_FALSE(panel.dlg.View().connected);
  EXPECT_FALSE(panel.device.IsOpen());
  // Counts writes attempted on the port after it was closed; none may happen once the loss has
  // closed it.
  EXPECT_EQ(panel.device.WritesWhileClosed(), 0);
}

TEST(Session, UnansweredInitCommandEnablesNothing) {
  PanelFixture panel;
  // An unanswered "ll", the second command, stops the initialisation at once, before the controls
  // are opened or polling is set.
  panel.device.unanswered = {"ll"};

  EXPECT_FALSE(panel.Connect());

  EXPECT_EQ(panel.Commands(), Concat({{"tt"}, Repeated("ll")}));
  EXPECT_EQ(BoxesOf(panel.window), std::vector<BoxSeen>{kUnitLostBox});
  ExpectDisconnectedPanel(panel.window);
  // The exposure timer check box was never ticked, which shows that the loss came before the
  // controls were opened.
  EXPECT_FALSE(panel.window.IsChecked(IDC_EXPOSURE_TIMER));
  EXPECT_FALSE(panel.dlg.View().polling);
  EXPECT_FALSE(panel.window.TimerRunning(kPollTimerId));
}

TEST(Session, UnansweredQueryLateInTheInitialisationEndsDisconnectedWithTheTimerTicking) {
  PanelFixture panel;
  // An unanswered "cc" still lets "vv" go out after it. The loss is acted on only once the
  // initialisation sequence has run to its end.
  panel.device.unanswered = {"cc"};

  EXPECT_FALSE(panel.Connect());

  EXPECT_EQ(panel.Commands(), Concat({{"tt", "ll", "uu", "hh", "ii"}, Repeated("cc"), {"vv"}}));
  EXPECT_EQ(BoxesOf(panel.window), std::vector<BoxSeen>{kUnitLostBox});
  ExpectDisconnectedPanel(panel.window);
  // The controls were opened and polling set before the loss undid them.
  EXPECT_TRUE(panel.window.IsChecked(IDC_EXPOSURE_TIMER));
  EXPECT_FALSE(panel.dlg.View().polling);
  // The timer is left running while polling is off, so its ticks queue nothing, as the quiet three
  // seconds and the single box below show.
  EXPECT_TRUE(panel.window.TimerRunning(kPollTimerId));
  panel.ClearCommands();
  panel.window.RunFor(3000);
  EXPECT_TRUE(panel.Commands().empty());
  EXPECT_EQ(panel.BoxCount(), 1);
}

TEST(Session, DisconnectEndsTheSessionQuietlyAndANewOneStartsAfresh) {
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  panel.ClearCommands();

  panel.window.Click(IDC_DISCONNECT);
  panel.window.Settle();

  // Disconnect sends "nn" and then "uu", and raises no box when both are answered.
  EXPECT_EQ(panel.Commands(), (Commands{"nn", "uu"}));
  EXPECT_TRUE(panel.window.Boxes().empty());
  ExpectDisconnectedPanel(panel.window);
  EXPECT_FALSE(panel.device.IsOpen());
  EXPECT_FALSE(panel.dlg.View().connected);
  // The poll timer runs on; what it queues is dropped unseen.
  panel.ClearCommands();
  panel.window.RunFor(3000);
  // The timer stays set after a disconnect. Only the polling flag stops its ticks from reaching
  // the closed port.
  EXPECT_TRUE(panel.window.TimerRunning(kPollTimerId));
  EXPECT_TRUE(panel.Commands().empty());
  EXPECT_EQ(panel.device.WritesWhileClosed(), 0);

  ASSERT_TRUE(panel.Connect());
  // The new session sends the whole initialisation again; nothing carries over from the old one.
  EXPECT_EQ(panel.Commands(), kInitialisation);
}

TEST(Session, RefusedDisconnectKeepsTheSessionAndItsPolling) {
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  panel.unit.Refuse("nn");

  panel.window.Click(IDC_DISCONNECT);
  panel.window.Settle();

  // A refused "nn" raises an information box without an icon, and with different text from the
  // warning raised by a refused "tt".
  EXPECT_EQ(
      BoxesOf(panel.window),
      (std::vector<BoxSeen>{{"Command is Wrong", "Information", MsgButtons::kOk, MsgIcon::kNone}}));
  EXPECT_TRUE(panel.dlg.View().connected);
  panel.ClearCommands();
  panel.window.RunFor(kPollTimerMs);
  // Polling goes on within one interval, so the refused disconnect left the session as it was.
  EXPECT_EQ(panel.Commands(), Commands{"uu"});
}

TEST(Session, DisconnectWhoseStatusGoesUnansweredLosesTheUnit) {
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  panel.ClearCommands();
  panel.device.unanswered = {"uu"};

  panel.window.Click(IDC_DISCONNECT);
  panel.window.Settle();

  // The "uu" that follows "nn" is tried kAttempts times, and the unit is then treated as lost,
  // just as it would be after a poll.
  EXPECT_EQ(panel.Commands(), Concat({{"nn"}, Repeated("uu")}));
  EXPECT_EQ(BoxesOf(panel.window), std::vector<BoxSeen>{kUnitLostBox});
  ExpectDisconnectedPanel(panel.window);
  EXPECT_FALSE(panel.device.IsOpen());
}

TEST(Scheduler, ASecondClickBeforeIdleIsDropped) {
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  panel.ClearCommands();

  // The second click comes before Settle runs the idle step. It finds the slot taken by "hh" and
  // is dropped rather than queued.
  panel.window.Click(IDC_LAMP_HOURS_GET);
  panel.window.Click(IDC_LAMP_ON);
  panel.window.Settle();
  panel.window.RunFor(kPollTimerMs);

  EXPECT_EQ(panel.Commands(), (Commands{"hh", "uu"}));
  // Lamp On stays enabled after the dropped click, so the operator can simply click it again.
  EXPECT_TRUE(panel.window.IsEnabled(IDC_LAMP_ON));
}

TEST(Scheduler, APollTickWhileAClickedCommandWaitsIsIgnored) {
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  panel.ClearCommands();
  panel.window.RunFor(kPollTimerMs - 1);
  // The tick falls due together with the click; the click is handled first.
  panel.clock.Advance(1);
  panel.window.Click(IDC_LAMP_HOURS_GET);
  panel.window.Settle();

  // The trace holds only "hh". The tick is dropped rather than delayed, and the next poll comes
  // only at the next tick.
  EXPECT_EQ(panel.Commands(), Commands{"hh"});
}

// No event puts a code without procedure in the slot while a session runs, but every idle call
// after input that queues nothing finds the empty code there: it runs nothing and is no failure.
TEST(Scheduler, AnIdleCallWithoutAProcedureToRunKeepsTheSession) {
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());
  panel.ClearCommands();

  // A row selection, two toggles of the timer check box and an exposure typed with Return all
  // change the panel, yet each leaves the slot empty for the idle call.
  panel.window.SelectRow(IDC_INTENSITY_LIST, 1);
  panel.window.Click(IDC_EXPOSURE_TIMER);
  panel.window.Settle();
  panel.window.Click(IDC_EXPOSURE_TIMER);
  panel.window.TypeText(IDC_EXPOSURE_EDIT, "5");
  panel.window.PressKey(kKeyReturn);
  panel.window.Settle();

  const ControllerView view = panel.dlg.View();
  EXPECT_EQ(view.pending, PC_NONE);
  EXPECT_FALSE(view.busy);
  EXPECT_TRUE(view.connected);
  EXPECT_TRUE(panel.Commands().empty());
  EXPECT_TRUE(panel.window.Boxes().empty());
}

// The hidden Get buttons are pressed only by the program; their clicks arrive as messages.
TEST(Scheduler, TheHiddenQueriesOfTheExposureControlsWaitForTheExposureToEnd) {
  struct Case {
    int control;
    Commands sent;
  };
  // During a timed exposure the intensity and exposure queries send nothing, while the status
  // query still sends its "uu".
  for (const Case& c :
       {Case{IDC_INTENSITY_GET, {}}, Case{IDC_EXPOSURE_GET, {}}, Case{IDC_STATUS_GET, {"uu"}}}) {
    SCOPED_TRACE(c.control);
    PanelFixture panel;
    ASSERT_TRUE(panel.ConnectWithLampReady());
    ASSERT_TRUE(panel.StartTimedExposure());
    panel.ClearCommands();

    // Posted as a message, the way the program presses these buttons itself, rather than as a
    // direct click.
    panel.window.PostClickMessage(c.control);
    panel.window.Settle();

    EXPECT_EQ(panel.Commands(), c.sent);
  }
}

TEST(Scheduler, AnAnsweredSetExposureBringsTheEditBoxBackToNormal) {
  for (const bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "answered" : "unanswered");
    PanelFixture panel;
    ASSERT_TRUE(panel.Connect());
    panel.window.TypeText(IDC_EXPOSURE_EDIT, "5");
    panel.window.Settle();
    // Typing alone moves the edit box to kEditEdited; it takes a Set to bring it back to normal.
    ASSERT_EQ(panel.dlg.View().edit_state, kEditEdited);
    if (!answered) panel.device.unanswered = {"c0050"};

    panel.window.Click(IDC_EXPOSURE_SET);
    panel.window.Settle();

    // "c0050" is what the panel sends for the typed 5. When it is answered, the panel reads the
    // exposure back with "cc", so "cc" is the last command sent.
    EXPECT_EQ(panel.Commands().back(), answered ? "cc" : "c0050");
    // An unanswered set leaves the box marked edited, so the typed value is still shown as not
    // taken.
    EXPECT_EQ(panel.dlg.View().edit_state, answered ? kEditNormal : kEditEdited);
  }
}

TEST(Shutdown, ExitEndsTheUnitSessionClosingAnOpenShutterFirst) {
  struct Case {
    bool shutter_open;
    Commands sent;
  };
  for (const Case& c : {Case{true, {"zz", "nn"}}, Case{false, {"nn"}}}) {
    SCOPED_TRACE(c.shutter_open ? "shutter open" : "shutter closed");
    PanelFixture panel;
    if (c.shutter_open) {
      // With no warm-up and these answers, the unit reports the shutter open by the end of
      // connecting, as the LED check below requires.
      panel.unit.SetWarmupMs(0);
      panel.unit.Answer("bb", 0);
      panel.unit.Answer("mm", 0);
    }
    ASSERT_TRUE(panel.Connect());
    ASSERT_EQ(panel.window.GetLedAppearance(IDC_LED_SHUTTER_OPEN).mode == LED_LIT, c.shutter_open);
    panel.ClearCommands();

    panel.window.MenuExit();
    panel.window.Settle();

    // "zz" goes out before "nn" only when the shutter LED showed it open.
    EXPECT_EQ(panel.Commands(), c.sent);
    EXPECT_TRUE(panel.window.Ended());
    EXPECT_FALSE(panel.device.IsOpen());
    EXPECT_TRUE(panel.window.Boxes().empty());
  }
}

// With no port ever opened, Exit must end the panel without trying to write anything.
TEST(Shutdown, ExitWithThePortClosedSendsNothing) {
  PanelFixture panel;
  panel.window.MenuExit();
  panel.window.Settle();
  EXPECT_TRUE(panel.Commands().empty());
  EXPECT_TRUE(panel.window.Ended());
  EXPECT_EQ(panel.device.WritesWhileClosed(), 0);
}

TEST(Shutdown, ExitAfterARefusedStartEndsTheSessionOnThePortLeftOpen) {
  PanelFixture panel;
  panel.unit.Refuse("tt");
  EXPECT_FALSE(panel.Connect());

  panel.window.MenuExit();
  panel.window.Settle();

  // The port left open by the refused start is ended with "nn" and then closed.
  EXPECT_EQ(panel.Commands(), (Commands{"tt", "nn"}));
  EXPECT_FALSE(panel.device.IsOpen());
}

TEST(Shutdown, TheCloseBoxAsksFirstAndSendsNothing) {
  const BoxSeen question{"Are you sure you want to exit?", "Action", MsgButtons::kYesNo,
                         MsgIcon::kWarning};
  // No keeps both the panel and the port. Yes ends the panel and closes the port, but unlike menu
  // Exit it sends no command to the unit.
  for (const MsgResult answer : {MsgResult::kNo, MsgResult::kYes}) {
    SCOPED_TRACE(answer == MsgResult::kYes ? "Yes" : "No");
    PanelFixture panel;
    ASSERT_TRUE(panel.Connect());
    panel.ClearCommands();
    panel.window.AnswerQuestions({answer});

    panel.window.CloseBox();
    panel.window.Settle();

    EXPECT_EQ(BoxesOf(panel.window), std::vector<BoxSeen>{question});
    EXPECT_TRUE(panel.Commands().empty());
    const bool ends = answer == MsgResult::kYes;
    EXPECT_EQ(panel.window.Ended(), ends);
    EXPECT_EQ(panel.device.IsOpen(), !ends);
  }
}

TEST(Shutdown, EscapeNeverClosesThePanel) {
  PanelFixture panel;
  ASSERT_TRUE(panel.Connect());

  panel.window.PressEscape();
  panel.window.Settle();
  EXPECT_TRUE(panel.window.Boxes().empty());
  // Escape neither asks nor ends the panel.
  EXPECT_FALSE(panel.window.Ended());

  // The key press has been used up: the close box still asks.
  panel.window.AnswerQuestions({MsgResult::kNo});
  panel.window.CloseBox();
  panel.window.Settle();
  // Exactly one box shows that the close box still asked, and that Escape left no close request of
  // its own pending.
  EXPECT_EQ(panel.BoxCount(), 1);
}

// During a timed exposure the status query hands messages to the loop while it runs; a
// shutdown dispatched there takes effect once the procedure around the query has ended. Exit
// asked for during Disconnect therefore finds the session already ended and sends nothing.
TEST(Shutdown, AShutdownPumpedInsideAStatusQueryWaitsForItsEnd) {
  struct Case {
    std::string name;
    bool during_disconnect;  // the query of Disconnect rather than a poll
    std::function<void(HeadlessWindow&)> ask;
    Commands sent;
  };
  const Case cases[] = {
      {"close box in a poll", false, [](HeadlessWindow& w) { w.CloseBox(); }, {"uu"}},
      {"menu Exit in a poll", false, [](HeadlessWindow& w) { w.MenuExit(); }, {"uu", "zz", "nn"}},
      {"close box in Disconnect", true, [](HeadlessWindow& w) { w.CloseBox(); }, {"nn", "uu"}},
      {"menu Exit in Disconnect", true, [](HeadlessWindow& w) { w.MenuExit(); }, {"nn", "uu"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelFixture panel;
    ASSERT_TRUE(panel.ConnectWithLampReady());
    ASSERT_TRUE(panel.StartTimedExposure());
    // A 300 ms delay keeps the reply to "uu" in flight long enough for the shutdown request to
    // arrive while the query is handing messages to the loop.
    panel.line.Faults().delay_ms = 300;
    if (c.during_disconnect) {
      panel.window.Click(IDC_DISCONNECT);
    } else {
      // Waits until the poll's status query holds the slot, so the request lands inside that
      // query.
      ASSERT_TRUE(panel.window.RunUntil([&] { return panel.dlg.View().pending == PC_QUERY_STATUS; },
                                        kPollTimerMs * 2));
    }
    panel.ClearCommands();

    // Asked for while the reply to "uu" is on its way.
    panel.window.Later(c.during_disconnect ? 400 : 100, [&] { c.ask(panel.window); });
    panel.window.Settle();

    // Menu Exit in a poll still sends "zz" and "nn" after the query ends, while the close box adds
    // nothing. Inside Disconnect, neither adds anything to "nn" and "uu".
    EXPECT_EQ(panel.Commands(), c.sent);
    const std::vector<BoxSeen> boxes = BoxesOf(panel.window);
    EXPECT_EQ(std::ranges::count(boxes, kUnitLostBox), 0);
    EXPECT_TRUE(panel.window.Ended());
    EXPECT_FALSE(panel.device.IsOpen());
    // No message pump may be left stalled by a shutdown that was handled inside a nested one.
    EXPECT_EQ(panel.window.StalledPumps(), 0);
  }
}

}  // namespace
}  // namespace orvane::test
