/*
 * Tests the three confirmation calls (error, override and yes/no dialog) against a scripted user
 * whose replies arrive through a callback block. ScriptedUser::block puts the user's own address
 * in the context, so the static confirm callback can find the reply list and record each question
 * it is asked. The fixture resets the shared remembered-answer setting before and after every
 * test, because a kept answer would otherwise silence calls in later tests. The tests check the
 * neutral answers given with no block, the arguments each question carries, which answers are
 * kept, and the log line written when a kept answer is refused.
 */
#include "log_test_support.h"

#include "kel_common/files_confirm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A scripted user: answers the questions in order and records them.
struct ScriptedUser {
  // One scripted answer; remember is written back through the remember flag so the code under test
  // can keep the answer.
  struct Reply {
    int answer;
    bool remember;
  };
  // Everything the callback received for one question, stored for later assertions.
  struct Question {
    intptr_t context;
    int kind;
    std::u16string text;
    int mask;
    intptr_t reserved1, reserved2;
  };
  std::vector<Reply> replies;
  std::vector<Question> asked;

  // Replies are consumed by position, so the Nth question gets replies[N-1]; at() throws if more
  // questions come than replies were scripted.
  static int confirm(intptr_t context, int kind, const char16_t *text, uint32_t *rememberFlag,
                     int mask, intptr_t reserved1, intptr_t reserved2) {
    // The context holds the ScriptedUser address set in block(), so this cast only holds for
    // blocks that block() made.
    auto *user = reinterpret_cast<ScriptedUser *>(context);
    // A null text is recorded as empty so that the u16string can be built.
    user->asked.push_back({context, kind, text ? text : u"", mask, reserved1, reserved2});
    const Reply reply = user->replies.at(user->asked.size() - 1);
    *rememberFlag = reply.remember ? 1u : 0u;
    return reply.answer;
  }

  // Only the confirm function is set; the two trailing members stay null.
  KEL_ImportCallbacks block() {
    return {reinterpret_cast<intptr_t>(this), &ScriptedUser::confirm, nullptr, nullptr};
  }
};

class ConfirmTest : public testing::Test {
protected:
  // The remembered setting is global, so it is cleared on both sides of each test.
  void SetUp() override { globalConfirmSettingReset(); }
  void TearDown() override { globalConfirmSettingReset(); }
  ScriptedUser user_;
};

TEST_F(ConfirmTest, WithoutABlockTheNeutralAnswersAreGiven) {
  // A block with no function must give the same neutral answers as no block at all: 0, 0 and 5.
  const KEL_ImportCallbacks noFunction{0, nullptr, nullptr, nullptr};
  for (const KEL_ImportCallbacks *block :
       {static_cast<const KEL_ImportCallbacks *>(nullptr), &noFunction}) {
    EXPECT_EQ(confirm_error(u"bad", block, 0, 0), 0);
    EXPECT_EQ(confirm_override(u"conflict", block, 47, 0, 0), 0);
    EXPECT_EQ(confirm_dlg(u"sure?", block, 0, 0), 5);
  }
}

TEST_F(ConfirmTest, QuestionsCarryTheirKindMaskAndPassedWords) {
  // Each call returns its scripted answer unchanged, so the calls return 6, 1 and 5.
  user_.replies = {{6, false}, {1, false}, {5, false}};
  const KEL_ImportCallbacks block = user_.block();
  EXPECT_EQ(confirm_error(u"记录错误", &block, 11, 12), 6);
  EXPECT_EQ(confirm_override(u"冲突", &block, 43, 21, 22), 1);
  EXPECT_EQ(confirm_dlg(u"确定?", &block, 31, 32), 5);
  ASSERT_EQ(user_.asked.size(), 3u);
  const auto &error = user_.asked[0];
  EXPECT_EQ(error.context, block.context);
  EXPECT_EQ(error.kind, 0);
  EXPECT_EQ(error.text, u"记录错误");
  // The error mask 41 and the dialog mask 200 are set by the calls themselves, while the override
  // question carries the passed 43.
  EXPECT_EQ(error.mask, 41);
  EXPECT_EQ(error.reserved1, 11);
  EXPECT_EQ(error.reserved2, 12);
  EXPECT_EQ(user_.asked[1].kind, 1);
  EXPECT_EQ(user_.asked[1].mask, 43);
  EXPECT_EQ(user_.asked[1].reserved2, 22);
  EXPECT_EQ(user_.asked[2].kind, 2);
  EXPECT_EQ(user_.asked[2].mask, 200);
  EXPECT_EQ(user_.asked[2].reserved1, 31);
}

TEST_F(ConfirmTest, KeptErrorAnswerSilencesLaterErrorQuestions) {
  // Only the second reply sets remember, so the setting is still off after the first call, turns
  // on after the second, and the third call is answered without asking.
  user_.replies = {{0, false}, {0, true}};
  const KEL_ImportCallbacks block = user_.block();
  EXPECT_EQ(confirm_error(u"first", &block, 0, 0), 0);
  EXPECT_FALSE(*globalConfirmSetting());
  EXPECT_EQ(confirm_error(u"second", &block, 0, 0), 0);
  EXPECT_TRUE(*globalConfirmSetting());
  EXPECT_EQ(confirm_error(u"third", &block, 0, 0), 0);
  EXPECT_EQ(user_.asked.size(), 2u);
  globalConfirmSettingReset();
  EXPECT_FALSE(*globalConfirmSetting());
}

TEST_F(ConfirmTest, KeptConflictAnswersAreGivenWithoutAskingUntilReset) {
  // Each of these answers, once kept, is replayed; a fresh user per round keeps the asked counts
  // separate.
  for (const int answer : {0, 1, 2, 4}) {
    SCOPED_TRACE(answer);
    ScriptedUser user;
    // The second reply, 3, is reached only after the reset makes the code ask again.
    user.replies = {{answer, true}, {3, false}};
    const KEL_ImportCallbacks block = user.block();
    EXPECT_EQ(confirm_override(u"a", &block, 47, 0, 0), answer);
    EXPECT_EQ(confirm_override(u"b", &block, 47, 0, 0), answer);
    EXPECT_EQ(confirm_override(u"c", &block, 47, 0, 0), answer);
    EXPECT_EQ(user.asked.size(), 1u);
    globalConfirmSettingReset();
    EXPECT_EQ(confirm_override(u"d", &block, 47, 0, 0), 3);
    EXPECT_EQ(user.asked.size(), 2u);
    globalConfirmSettingReset();
  }
}

TEST_F(ConfirmTest, KeptCancelIsNotRememberedAndIsLogged) {
  kel_test::TempDir dir("confirm");
  kel_test::ScopedLog log(dir.file("app.log"));
  // Answer 3 with remember set is returned but not kept, so the next call asks again and an error
  // line is logged.
  user_.replies = {{3, true}, {2, false}};
  const KEL_ImportCallbacks block = user_.block();
  EXPECT_EQ(confirm_override(u"a", &block, 47, 0, 0), 3);
  EXPECT_EQ(confirm_override(u"b", &block, 47, 0, 0), 2);
  EXPECT_EQ(user_.asked.size(), 2u);
  const std::vector<kel_test::LogLine> lines = kel_test::readLogLines(log.path());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().level, 'E');
  EXPECT_EQ(lines.back().message, "Error:FileName:confirm_callback Line:101");
}

TEST_F(ConfirmTest, YesNoQuestionsAreNeverRemembered) {
  // Both replies ask to be remembered, yet the dialog asks every time and leaves the global
  // setting off.
  user_.replies = {{6, true}, {5, true}};
  const KEL_ImportCallbacks block = user_.block();
  EXPECT_EQ(confirm_dlg(u"q", &block, 0, 0), 6);
  EXPECT_EQ(confirm_dlg(u"q", &block, 0, 0), 5);
  EXPECT_FALSE(*globalConfirmSetting());
  EXPECT_EQ(user_.asked.size(), 2u);
}

} // namespace
