// The window framework: history and back, reopening, exact-type lookup, nested opening,
// direct closing, clearing the history, the manager's life, and the errors with their messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ui_fixture.h"
#include "ui/windows/base/errors.h"
#include "ui/windows/base/windows_manager.h"

using namespace Vantrel::UI::Windows::Base;

namespace Tests {

// Drives the window manager and its controller with small test windows and checks what they did
// through a shared journal. A window appends "label.open" or "label.close" when its behaviour
// runs, so a test can compare the exact order of calls across several windows. A test adds
// windows, builds a manager over them, then opens and goes back through the controller. The
// journal outlives a single test, so the fixture empties it at setup, and tests empty it again
// just before the step they examine.
std::vector<std::string> journal;

class LoggedWindow : public WindowBase {
  ZEN_OBJECT(LoggedWindow, WindowBase)
 public:
  std::string label = "?";
  std::vector<WindowArgs> opened;  // the argument lists OpenBehaviour received
  bool shown() const { return gameObject().activeSelf(); }
  using WindowBase::SetWindow;

 protected:
  void OpenBehaviour(const WindowArgs& args) override {
    // Logged before the base class acts, so a window opened from inside another's opening still
    // appears in call order.
    journal.push_back(label + ".open");
    opened.push_back(args);
    WindowBase::OpenBehaviour(args);
  }
  void CloseBehaviour() override {
    journal.push_back(label + ".close");
    WindowBase::CloseBehaviour();
  }
};
// The windows differ only in type, because opening by type can tell them apart by nothing else.
class WindowA : public LoggedWindow {
  ZEN_OBJECT(WindowA, LoggedWindow)
};
class WindowB : public LoggedWindow {
  ZEN_OBJECT(WindowB, LoggedWindow)
};
class WindowC : public LoggedWindow {
  ZEN_OBJECT(WindowC, LoggedWindow)
};
// Is a WindowA by inheritance, which lets a test show that opening WindowA by type does not accept
// a subclass.
class DerivedA : public WindowA {
  ZEN_OBJECT(DerivedA, WindowA)
};
// Opens B from its own opening instead of showing itself, as a splash seen before does.
class ForwardingWindow : public LoggedWindow {
  ZEN_OBJECT(ForwardingWindow, LoggedWindow)
 public:
  bool forward = true;

 protected:
  void OpenBehaviour(const WindowArgs& args) override {
    if (forward) {
      journal.push_back(label + ".forward");
      WindowsManager::Controller().Open<WindowB>();
      // Returning without the base call leaves this window hidden, although the controller still
      // treats it as opened.
      return;
    }
    LoggedWindow::OpenBehaviour(args);
  }
};
// An IWindow that is not a WindowBase.
class PlainWindow final : public IWindow {
 public:
  // The stub bodies do nothing: this type exists to be refused by the container's cast and to have
  // a type name that is not registered.
  SubscriptionId SubscribeOnOpen(OpenCallback) override { return 0; }
  void UnsubscribeOnOpen(SubscriptionId) override {}
  SubscriptionId SubscribeOnClose(CloseCallback) override { return 0; }
  void UnsubscribeOnClose(SubscriptionId) override {}
  void Open(const WindowArgs&) override {}
  void Close() override {}
};

}  // namespace Tests

// The registered names appear in error messages, such as "Tests.WindowA" when an opening by type
// finds no match. PlainWindow is left out on purpose of the name test.
ZEN_REGISTER(Tests::LoggedWindow, "Tests.LoggedWindow") {}
ZEN_REGISTER(Tests::WindowA, "Tests.WindowA") {}
ZEN_REGISTER(Tests::WindowB, "Tests.WindowB") {}
ZEN_REGISTER(Tests::WindowC, "Tests.WindowC") {}
ZEN_REGISTER(Tests::DerivedA, "Tests.DerivedA") {}
ZEN_REGISTER(Tests::ForwardingWindow, "Tests.ForwardingWindow") {}

namespace {

using Tests::journal;

class WindowsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The journal is global, so entries from an earlier test would otherwise break the exact
    // comparisons.
    journal.clear();
  }
  template <class W>
  W* Add(const std::string& label) {
    auto* w = zen::SceneObject::Create(label)->AddComponent<W>();
    w->label = label;
    // This reaches only managers built later. A test that adds windows after Manager() must assign
    // windows_ to the manager again.
    windows_.emplace_back(w);
    return w;
  }
  // A manager over the windows added so far, without running its first frame.
  WindowsManager* Manager(WindowBase* start = nullptr) {
    auto* go = zen::SceneObject::Create("Windows");
    // The object stays inactive until both fields are set, so the manager's creation code runs on
    // activation with the list and start window in place.
    go->SetActive(false);
    auto* m = go->AddComponent<WindowsManager>();
    m->_windows = windows_;
    m->_startWindow = start;
    go->SetActive(true);
    return m;
  }
  // Needs a living manager, since it dereferences the instance. The static
  // WindowsManager::Controller() throws when there is none.
  WindowsController& Controller() { return *WindowsManager::Instance()->controller(); }
  std::vector<zen::Ref<WindowBase>> windows_;
};

// Joins integers without a separator, so Args(2, 3) gives "23" and an empty list gives an empty
// string. An argument of another type shows as "?".
std::string ArgText(const WindowArgs& args) {
  std::string s;
  for (auto& a : args) s += a.type() == typeid(int) ? std::to_string(std::any_cast<int>(a)) : "?";
  return s;
}

TEST_F(WindowsTest, WindowsStartHiddenAndTheManagerOpensTheStartWindowBeforeItsFirstFrame) {
  auto* a = Add<Tests::WindowA>("A");
  Add<Tests::WindowB>("B");
  EXPECT_FALSE(a->shown());
  Manager(a);
  // Activating the manager is not enough to open the start window; that happens during the next
  // frame.
  EXPECT_FALSE(a->shown());
  Frame();
  EXPECT_TRUE(a->shown());
  EXPECT_EQ(&WindowsManager::Controller(), WindowsManager::Instance()->controller());
  EXPECT_EQ(WindowsManager::Controller().Current(), a);
  ASSERT_EQ(a->opened.size(), 1u);
  EXPECT_TRUE(a->opened[0].empty());
}

TEST_F(WindowsTest, BackReopensEachReplacedWindowWithItsFirstArgumentsThenStops) {
  auto* a = Add<Tests::WindowA>("A");
  auto* b = Add<Tests::WindowB>("B");
  auto* c = Add<Tests::WindowC>("C");
  Manager();
  auto& ctl = Controller();
  ctl.Open(a, Args(1));
  ctl.Open<Tests::WindowB>(Args(2, 3));
  ctl.Open<Tests::WindowC>();
  // Opening B recorded A with 1, and opening C recorded B with 2 and 3. The current window is not
  // part of the history, hence two entries for three openings.
  EXPECT_EQ(ctl.History().size(), 2u);
  journal.clear();

  ctl.Back();
  // Going back does not record C, so the history shrinks by one with each step and the second Back
  // reaches A.
  EXPECT_EQ(journal, (std::vector<std::string>{"C.close", "B.open"}));
  EXPECT_EQ(ctl.Current(), b);
  EXPECT_EQ(ArgText(b->opened.back()), "23");
  EXPECT_FALSE(c->shown());

  ctl.Back();
  EXPECT_EQ(ctl.Current(), a);
  EXPECT_EQ(ArgText(a->opened.back()), "1");
  EXPECT_TRUE(ctl.History().empty());

  journal.clear();
  ctl.Back();  // nothing left: A stays open and current
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(ctl.Current(), a);
  EXPECT_TRUE(a->shown());
}

TEST_F(WindowsTest, AnEmptyArgumentListComesBackEmpty) {
  auto* a = Add<Tests::WindowA>("A");
  Add<Tests::WindowB>("B");
  Manager();
  Controller().Open(a);
  Controller().Open<Tests::WindowB>(Args(5));
  Controller().Back();
  ASSERT_EQ(a->opened.size(), 2u);
  // The second opening is the one made by Back. It must not inherit the 5 that was passed to B.
  EXPECT_TRUE(a->opened[1].empty());
}

TEST_F(WindowsTest, OpeningTheCurrentWindowClosesItRecordsItAndOpensItAgain) {
  auto* a = Add<Tests::WindowA>("A");
  Manager();
  Controller().Open(a);
  journal.clear();
  Controller().Open<Tests::WindowA>(Args(7));
  EXPECT_EQ(journal, (std::vector<std::string>{"A.close", "A.open"}));
  ASSERT_EQ(Controller().History().size(), 1u);
  // The entry holds A with its earlier, empty list, while the current opening has 7. Back
  // therefore opens A a third time, with no arguments.
  EXPECT_EQ(Controller().History()[0].window(), a);
  Controller().Back();
  EXPECT_TRUE(a->opened.back().empty());  // the first opening's list
}

TEST_F(WindowsTest, OpenByTypeMatchesTheExactTypeOnlyAndTheFirstOfTwo) {
  auto* derived = Add<Tests::DerivedA>("D");
  Manager();
  try {
    Controller().Open<Tests::WindowA>();
    FAIL() << "a derived window must not match";
  } catch (const NullReferenceError& e) {
    EXPECT_STREQ(e.what(), "Window with window Tests.WindowA not registered.");
  }
  EXPECT_EQ(Controller().Current(), nullptr);
  // The lookup fails before any window is touched, so the derived window has neither opened nor
  // closed.
  EXPECT_TRUE(journal.empty());

  auto* first = Add<Tests::WindowA>("A1");
  auto* second = Add<Tests::WindowA>("A2");
  // A later lookup must see the replaced list, which now holds D, A1 and A2 in that order.
  WindowsManager::Instance()->_windows = windows_;
  // The second round starts with A1 already current and shown, and must still choose A1 rather
  // than move on to A2.
  for (int i = 0; i < 2; ++i) {
    Controller().Open<Tests::WindowA>();
    EXPECT_EQ(Controller().Current(), first);
  }
  EXPECT_FALSE(second->shown());
  Controller().Open<Tests::DerivedA>();
  EXPECT_EQ(Controller().Current(), derived);
}

TEST_F(WindowsTest, ControllerErrorsChangeNothing) {
  auto* a = Add<Tests::WindowA>("A");
  Manager();
  Controller().Open(a);
  // Created without Add, so it is a working window that the manager's list does not hold.
  auto* stranger = zen::SceneObject::Create("S")->AddComponent<Tests::WindowB>();
  journal.clear();
  try {
    Controller().Open(nullptr);
    FAIL();
  } catch (const ArgumentNullError& e) {
    EXPECT_EQ(e.paramName(), "window");
  }
  try {
    Controller().Open(stranger);
    FAIL();
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(), "Window not found in the container.");
  }
  // By type, an unknown window gives a different error from the one for an unknown pointer above.
  EXPECT_THROW(Controller().Open<Tests::WindowC>(), NullReferenceError);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(Controller().Current(), a);
  EXPECT_TRUE(a->shown());
  EXPECT_TRUE(Controller().History().empty());
}

TEST_F(WindowsTest, AWindowOpeningAnotherFromItsOpeningIsPushedUnderIt) {
  auto* splash = Add<Tests::ForwardingWindow>("S");
  auto* b = Add<Tests::WindowB>("B");
  Manager(splash);
  std::vector<std::string> opens;
  // Subscribed before the first frame, because the start window opens during it and its events
  // would be missed afterwards.
  WindowsManager::Controller().SubscribeOnWindowOpen(
      [&](IWindow& w, const WindowArgs&) { opens.push_back(dynamic_cast<Tests::LoggedWindow&>(w).label); });
  int splashOpened = 0;
  splash->OnOpen.Subscribe([&](const WindowArgs&) { ++splashOpened; });
  Frame();
  // There is no "S.close": the splash was never shown, so replacing it with B skips its closing
  // behaviour.
  EXPECT_EQ(journal, (std::vector<std::string>{"S.forward", "B.open"}));
  EXPECT_EQ(Controller().Current(), b);
  ASSERT_EQ(Controller().History().size(), 1u);
  EXPECT_EQ(Controller().History()[0].window(), splash);
  EXPECT_FALSE(splash->shown());
  // B's opening runs nested inside the splash's and finishes first, so its event comes first. The
  // outer opening must not make the splash current again when it resumes.
  EXPECT_EQ(opens, (std::vector<std::string>{"B", "S"}));
  EXPECT_EQ(splashOpened, 1);  // raised though it never showed itself

  splash->forward = false;  // going back shows it
  Controller().Back();
  EXPECT_TRUE(splash->shown());
  EXPECT_FALSE(b->shown());
}

TEST_F(WindowsTest, OpeningAShownWindowRecordsItWithoutRunningItsOpening) {
  auto* a = Add<Tests::WindowA>("A");
  Manager();
  // Opened on the window itself, so it is shown while the controller has no current window yet.
  a->Open({});
  int raised = 0, controllerRaised = 0;
  a->OnOpen.Subscribe([&](const WindowArgs&) { ++raised; });
  Controller().SubscribeOnWindowOpen([&](IWindow&, const WindowArgs&) { ++controllerRaised; });
  Controller().Open(a);
  EXPECT_EQ(Controller().Current(), a);
  EXPECT_EQ(a->opened.size(), 1u);
  EXPECT_EQ(raised, 0);
  // The controller raises its own event even though the window, already shown, skips its behaviour
  // and its OnOpen.
  EXPECT_EQ(controllerRaised, 1);
}

TEST_F(WindowsTest, AWindowClosedDirectlyStaysCurrentAndIsNotClosedTwice) {
  auto* a = Add<Tests::WindowA>("A");
  auto* b = Add<Tests::WindowB>("B");
  Manager();
  Controller().Open(a);
  int closes = 0;
  a->OnClose.Subscribe([&] { ++closes; });
  IWindow* current = Controller().Current();
  current->Close();
  EXPECT_FALSE(a->shown());
  // The controller does not follow a direct close, so Current() can return a hidden window.
  EXPECT_EQ(Controller().Current(), a);
  Controller().Open(b);
  // Opening B replaces A, but A is already hidden, so neither its event nor its behaviour runs
  // again. It still enters the history.
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.close"), 1);
  ASSERT_EQ(Controller().History().size(), 1u);
  EXPECT_EQ(Controller().History()[0].window(), a);
}

TEST_F(WindowsTest, ClearHistoryReopensEveryRecordedWindowDownToTheOldest) {
  auto* a = Add<Tests::WindowA>("A");
  Add<Tests::WindowB>("B");
  Add<Tests::WindowC>("C");
  Manager();
  Controller().Open(a);
  Controller().Open<Tests::WindowB>();
  Controller().Open<Tests::WindowC>();
  journal.clear();
  Controller().ClearHistory();
  // Clearing walks back one entry at a time instead of dropping the list: B is shown briefly and
  // closed again before A, the oldest, remains open.
  EXPECT_EQ(journal, (std::vector<std::string>{"C.close", "B.open", "B.close", "A.open"}));
  EXPECT_EQ(Controller().Current(), a);
  EXPECT_TRUE(Controller().History().empty());
}

TEST_F(WindowsTest, DestroyingTheManagerClosesTheCurrentWindowAndLeavesNoController) {
  auto* a = Add<Tests::WindowA>("A");
  auto* m = Manager(a);
  Frame();
  journal.clear();
  zen::DestroyImmediate(&m->gameObject());
  EXPECT_EQ(journal, (std::vector<std::string>{"A.close"}));
  EXPECT_EQ(WindowsManager::Instance(), nullptr);
  // The fixture's Controller() cannot be used here, as it would dereference the null instance.
  EXPECT_THROW(WindowsManager::Controller(), NullReferenceError);
}

TEST_F(WindowsTest, AWindowWhoseCreationNeverRanCannotOpenOrClose) {
  auto* go = zen::SceneObject::Create("Inactive");
  // Set before the component is added, so the window's creation code does not run and it has no
  // window object yet.
  go->SetActive(false);
  auto* w = go->AddComponent<Tests::WindowA>();
  // The plus signs turn both lambdas into function pointers of one type, which the braced list
  // needs.
  for (auto call : {+[](IWindow& x) { x.Open({}); }, +[](IWindow& x) { x.Close(); }}) {
    try {
      call(*w);
      FAIL();
    } catch (const NullReferenceError& e) {
      EXPECT_STREQ(
          e.what(),
          "Window SceneObject is equals to null. Enable all WindowBase objects in scene to open access to component.");
    }
  }
}

TEST_F(WindowsTest, SettingAnEmptyWindowObjectHidesTheOldOneAndFails) {
  auto* a = Add<Tests::WindowA>("A");
  a->Open({});
  EXPECT_THROW(a->SetWindow(nullptr), ArgumentNullError);
  // The old object is hidden before the null is rejected, so the failed call still has an effect.
  EXPECT_FALSE(a->shown());
}

TEST_F(WindowsTest, TheContainerHoldsOneWindowPerTypeAndChangesTheAuthoredList) {
  auto* a = Add<Tests::WindowA>("A");
  // The container works on windows_ itself, not on a copy, which the size check below relies on.
  WindowsContainer container(windows_);
  auto* otherA = zen::SceneObject::Create("A2")->AddComponent<Tests::WindowA>();
  auto* b = zen::SceneObject::Create("B")->AddComponent<Tests::WindowB>();
  container.AddWindow(otherA);  // same type: ignored
  container.AddWindow(a);       // already there: ignored
  container.AddWindow(b);
  EXPECT_EQ(container.Windows(), (std::vector<IWindow*>{a, b}));
  // Only B was added: the list began with A, and the second WindowA was ignored because its type
  // was already present.
  EXPECT_EQ(windows_.size(), 2u);
  container.RemoveWindow(a);
  container.RemoveWindow(otherA);  // not registered: ignored
  EXPECT_EQ(container.Windows(), (std::vector<IWindow*>{b}));

  Tests::PlainWindow plain;
  // The list stores WindowBase references, so another IWindow cannot be held. A null pointer is
  // reported separately, as a missing argument.
  EXPECT_THROW(container.AddWindow(&plain), InvalidCastError);
  EXPECT_THROW(container.RemoveWindow(&plain), InvalidCastError);
  EXPECT_THROW(container.AddWindow(nullptr), ArgumentNullError);
  EXPECT_THROW(container.RemoveWindow(nullptr), ArgumentNullError);
}

TEST_F(WindowsTest, TypeNamesComeFromTheRegistry) {
  EXPECT_EQ(DottedTypeName<WindowsManager>(), "Vantrel.UI.Windows.Base.WindowsManager");
  EXPECT_EQ(DottedTypeName<Tests::PlainWindow>(), "Tests.PlainWindow");  // not registered: the C++ name
}

}  // namespace
