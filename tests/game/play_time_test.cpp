// Play time and the gentle limit, on a clock of the test's own (the day) and
// the headless frames (the seconds): the time counts in the store by day
// and week; when it is used up the scene the child is in carries on to its
// end, and then the ambulance sleeps instead of the next step; the next day,
// or a grown-up at the gate, brings play back.
#include "ads/AdsManager.h"
#include "engine/audio.h"
#include "engine/components.h"
#include "shell/LoadingMenuScene.h"
#include "shell/ParentalGate.h"
#include "shell/PlayClock.h"
#include "grown_up.h"
#include "support.h"

using namespace rr;
using game::PlayClock;

namespace {

// 5 January 2026 (days since 1970), a Monday.
constexpr int kMonday = 20458;

class PlayTime : public rrtest::GrownUpTest {
 public:
  void SetUp() override {
    GrownUpTest::SetUp();
    World::Get().sceneFactory = [](const std::string& name) { return SceneLoader::LoadFile(name); };
    PlayClock::clock = [this] { return day; };
    Audio::record = true;
    Audio::events.clear();
  }
  // Already played today: seconds stored as a run before this one left them.
  void Played(int seconds) {
    Settings::SetInt("PlayWeek", day - (day - kMonday) % 7);
    Settings::SetInt("PlayTime" + std::to_string((day - kMonday) % 7), seconds);
  }
  void Menu() {
    World::Get().LoadSceneNow("2.MainMenuScene");
    StepFrames(1);
  }
  std::string Scene() { return World::Get().activeSceneName(); }
  int Played(const std::string& clip) {
    int n = 0;
    for (const AudioEvent& e : Audio::events) n += e.clip == clip && e.what == "play";
    return n;
  }
  int day = kMonday + 2;  // a Wednesday
};

TEST_F(PlayTime, TheSecondsCountByDayAndWeekInTheStore) {
  Menu();
  StepSeconds(90);
  EXPECT_EQ(PlayClock::SecondsToday() / 10, 9);
  day += 1;  // Thursday
  StepSeconds(30);
  EXPECT_EQ(PlayClock::SecondsToday() / 10, 3);
  EXPECT_EQ(PlayClock::SecondsThisWeek() / 10, 12);
  PlayClock::Save();
  EXPECT_GE(Settings::GetInt("PlayTime2"), 89);
  EXPECT_GE(Settings::GetInt("PlayTime3"), 29);
  // The next Monday begins a new week: last week's days are gone.
  day = kMonday + 7;
  StepSeconds(20);
  PlayClock::Save();
  EXPECT_EQ(PlayClock::SecondsThisWeek() / 10, 2);
  EXPECT_FALSE(Settings::HasKey("PlayTime3"));
  // No time counts while the grown-up is at the gate.
  int before = PlayClock::SecondsToday();
  Tap("Canvas/ParentsButton");
  StepSeconds(15);
  EXPECT_LE(PlayClock::SecondsToday() - before, 1);
}

TEST_F(PlayTime, TheLimitEndsPlayOnlyAtTheEndOfAStepAndPlayComesBackTheNextDay) {
  Settings::SetInt("PlayLimit", 15);
  Played(15 * 60 - 20);
  Menu();
  // Twenty seconds left: one soft cue, no countdown, and the menu carries on
  // well past the limit while nothing ends.
  EXPECT_EQ(Played("AlmostUpSound"), 1);
  StepSeconds(40);
  EXPECT_TRUE(PlayClock::TimeUp());
  EXPECT_EQ(Scene(), "2.MainMenuScene");
  EXPECT_EQ(Played("AlmostUpSound"), 1);
  // The step ends (play is pressed): the ambulance sleeps instead of the next scene.
  Tap("Canvas/PlayButton");
  StepSeconds(1);
  EXPECT_EQ(Scene(), "SleepScene");
  EXPECT_TRUE(game::LoadingMenuScene::sceneName.empty());
  StepSeconds(3);
  EXPECT_EQ(Played("SeeYouTomorrowSound"), 1);
  GameObject* music = World::Get().FindWithTag("BGAudioSource");
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->Get<AudioSource>()->clip.id, "Music_Lullaby");
  // Asleep for the rest of the day, and again when the game starts again.
  StepSeconds(60);
  EXPECT_EQ(Scene(), "SleepScene");
  Menu();
  StepFrames(2);
  EXPECT_EQ(Scene(), "SleepScene");
  // The next day the ambulance wakes by itself, with the day's music.
  day += 1;
  StepSeconds(1.5f);
  EXPECT_EQ(Scene(), "2.MainMenuScene");
  EXPECT_FALSE(PlayClock::TimeUp());
  EXPECT_EQ(music->Get<AudioSource>()->clip.id, "Music_Menu");
}

TEST_F(PlayTime, AGrownUpAtTheGateLetsPlayGoOn) {
  Settings::SetInt("PlayLimit", 30);
  Played(30 * 60 + 5);
  Menu();
  StepFrames(2);
  ASSERT_EQ(Scene(), "SleepScene");
  // A wrong answer: still asleep.
  Tap("Canvas/ParentsButton");
  Tap("Canvas/ParentalGate/Shown/Panel/CloseButton");
  StepSeconds(2);
  EXPECT_EQ(Scene(), "SleepScene");
  Tap("Canvas/ParentsButton");
  AnswerGate();
  StepFrames(2);
  EXPECT_EQ(Scene(), "2.MainMenuScene");
  EXPECT_FALSE(PlayClock::TimeUp());
  // A new period of the same length from now.
  EXPECT_EQ(Settings::GetInt("PlayFromDay"), day);
  EXPECT_GE(Settings::GetInt("PlayFrom"), 30 * 60 + 5);
}

TEST_F(PlayTime, OnlyTheOfferedLimitsAreTaken) {
  for (int m : {15, 30, 60, 0}) EXPECT_TRUE(PlayClock::SetLimitMinutes(m)) << m;
  Settings::SetInt("PlayLimit", 30);
  for (int m : {-5, 1, 45, 1000}) EXPECT_FALSE(PlayClock::SetLimitMinutes(m)) << m;
  EXPECT_EQ(PlayClock::LimitMinutes(), 30);
  // A damaged stored limit reads as no limit.
  Settings::SetInt("PlayLimit", 7);
  EXPECT_EQ(PlayClock::LimitMinutes(), 0);
  EXPECT_FALSE(PlayClock::TimeUp());
}

}  // namespace
