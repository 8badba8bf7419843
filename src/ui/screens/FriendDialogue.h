#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ScreenQuad.h"

class Button;
class Conversation;
class Creature;
class FriendPenguin;
struct DialogueChoice;
struct DialogueNode;

// A friend's conversation in a modal window: the portrait, the shown node's text and one wide
// button per choice, or "Ok" where the node has none. It pauses the game while open.
//
// The conversation and the friend are held by id and looked up at each use: a level load or the
// friend's death while the window is open leaves it nothing to reach through, and it closes.
class FriendDialog : public Menu {
  public:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 500;

    // nodeId below 1: the conversation's first node.
    FriendDialog(int x, int y, int conversationId, Creature* friendCreature, int nodeId, Menu* parentMenu);
    ~FriendDialog() override;

    bool OnMouseInside(float dt, const int point[2]) override;
    bool Draw() override;

    // The conversation, or null once it has gone with its level.
    Conversation* FindConversation() const;
    // The friend, or null once it has been deleted or its level has gone.
    FriendPenguin* FindFriend() const;
    // The choice behind a button of the shown node, or null.
    const DialogueChoice* ChoiceAt(size_t index) const;
    // Ends the talk: the window closes, the game goes on and the friend may be spoken to again.
    void EndTalk();

    ScreenQuad background;
    ScreenQuad portrait;
    int wrapWidth = 390;
    std::vector<Button*> choiceButtons;
    int conversationId = -1;
    int nodeShown = 0;
    int nodeWanted = 0;
    int portraitTexture = -1;
    int friendId = -1;

    // What a choice button hands its callback.
    struct ChoiceLink {
        FriendDialog* dialog;
        size_t index;
    };

  private:
    void BuildChoiceButtons(int n);
    // True once the level the window was opened in is gone; the window then closes.
    bool LevelGone();

    uint64_t generation = 0;
    std::vector<std::unique_ptr<ChoiceLink>> links;
};

// The open dialog, null when none.
extern FriendDialog* CurrentFriendDialog;

// Opens the friend's conversation at its first node, closing a dialog already open. A
// conversation that is missing or has no nodes opens nothing.
void OpenFriendDialog(int conversationId, Creature* friendCreature);
// A choice button's callback (user: its ChoiceLink).
float OnDialogueChoice(void* user);
// The node action: "cICE_BREATH" puts that charm into charm slot 1.
void RunNodeAction(const std::string& action);
// Accepts a quest choice into the player's log: false when the log is full or the quest done.
bool AcceptQuest(const DialogueChoice& choice);
