/*
 * Runs a conversation as a walk over nodes. OpenFriendDialog checks that there is something to say
 * and builds the window at the first node; a choice button's callback then either names the next
 * node in nodeWanted or ends the talk. The swap of buttons waits until OnMouseInside has finished
 * passing input, because a rebuild deletes the very button whose callback asked for it. LevelGone
 * runs first in both input and drawing, so that neither works on a conversation that has gone.
 */
#include "ui/screens/FriendDialogue.h"

#include <algorithm>

#include "base/Debug.h"
#include "base/Services.h"
#include "render/Renderer.h"
#include "ui/toolkit/Widgets.h"
#include "world/EntityManager.h"
#include "world/PlayerState.h"
#include "world/creatures/Kinds.h"
#include "world/level/Conversation.h"

FriendDialog* CurrentFriendDialog = nullptr;

namespace {

constexpr const char* kBackground = "Textures\\GUI\\friendmenu.png";
constexpr const char* kChoiceFace = "Textures\\GUI\\questoptions.png";
constexpr int32_t kIceBreath = 1;
constexpr int kChoiceTop = 350;
constexpr int kChoiceStep = 30;

float EndTalkOf(void* dialog) {
    static_cast<FriendDialog*>(dialog)->EndTalk();
    return 0.0f;
}

// Null for a null entity as well as for one of another type, since dynamic_cast passes null
// through.
FriendPenguin* AsFriend(Entity* entity) {
    return dynamic_cast<FriendPenguin*>(entity);
}

}  // namespace

FriendDialog::FriendDialog(int x, int y, int conversation, Creature* friendCreature, int nodeId,
                           Menu* parentMenu)
    : conversationId(conversation) {
    if (friendCreature) {
        friendId = friendCreature->id;
    }
    if (gEntityManager) {
        // Compared later by FindFriend and LevelGone, so that an id taken in one generation is not
        // looked up in another.
        generation = gEntityManager->Generation();
    }
    if (const Conversation* c = FindConversation()) {
        portraitTexture = c->portraitTexture;
    }
    const int backTexture = LoadUiTexture(kBackground);
    Init(x, y, kWidth, kHeight, parentMenu, true);
    const float l = static_cast<float>(left), t = static_cast<float>(top);
    background.Set(l, t, static_cast<float>(right), static_cast<float>(bottom), backTexture);
    portrait.Set(l + 10.0f, t + 10.0f, l + 90.0f, t + 90.0f, portraitTexture);
    nodeWanted = nodeId;
    BuildChoiceButtons(nodeId);
    if (gServices) {
        gServices->Pause();
    }
}

FriendDialog::~FriendDialog() {
    if (CurrentFriendDialog == this) {
        CurrentFriendDialog = nullptr;
    }
}

Conversation* FriendDialog::FindConversation() const {
    // Looked up without making one: a level load may have emptied the table.
    if (!gConversationTable || !gConversationTable->Find(conversationId)) {
        return nullptr;
    }
    return &gConversationTable->Get(conversationId);
}

FriendPenguin* FriendDialog::FindFriend() const {
    if (!gEntityManager || gEntityManager->Generation() != generation || friendId < 0) {
        return nullptr;
    }
    return AsFriend(gEntityManager->Find(friendId));
}

// Uses nodeShown, since the buttons belong to that node even when nodeWanted already names
// another. The pointer leads into the conversation table, so it is for immediate use and not for
// keeping.
const DialogueChoice* FriendDialog::ChoiceAt(size_t index) const {
    const Conversation* c = FindConversation();
    if (!c) {
        return nullptr;
    }
    auto it = c->nodes.find(nodeShown);
    if (it == c->nodes.end() || index >= it->second.choices.size()) {
        return nullptr;
    }
    return &it->second.choices[index];
}

bool FriendDialog::LevelGone() {
    const bool gone = !gEntityManager || gEntityManager->Generation() != generation || !FindConversation();
    if (gone && !closeRequested) {
        DebugPrint("The friend's level has gone; its dialogue closes");
        closeRequested = true;
    }
    return gone;
}

void FriendDialog::BuildChoiceButtons(int n) {
    Conversation* c = FindConversation();
    if (!c) {
        return;
    }
    if (n < 1 && !c->nodes.empty()) {
        n = c->nodes.begin()->first;
    }
    // The wanted node is the one shown from here on, or the next input pass would build it again
    // and no button would live long enough to be clicked.
    nodeShown = n;
    nodeWanted = n;
    // operator[] makes an empty node when the id is unknown, so a choice that leads nowhere ends
    // in an Ok button instead of failing.
    DialogueNode& node = c->nodes[n];
    const int face = LoadUiTexture(kChoiceFace, true);
    const float size[2] = {480.0f, 30.0f};
    for (size_t j = 0; j < node.choices.size(); ++j) {
        // Buttons are as tall as the step, so they stack without gaps: the third is at 410, and a
        // fifth ends at 350 + 5 * 30 = 500, the window's bottom edge.
        const int y = kChoiceTop + kChoiceStep * static_cast<int>(j);
        auto* b = new Button(10, y, node.choices[j].text.c_str(), 0, size, this, false, 0, face);
        // Each link is allocated on its own because the button is given its bare address, which
        // must stay good while the vector grows.
        links.push_back(std::make_unique<ChoiceLink>(ChoiceLink{this, j}));
        b->AddCallback(OnDialogueChoice, links.back().get());
        choiceButtons.push_back(b);
    }
    if (node.choices.empty()) {
        auto* ok = new Button(20, 200, "Ok", 0, nullptr, this, false, 0, -1);
        ok->AddCallback(EndTalkOf, this);
    }
    // The node is a reference into the conversation table, so clearing the action there makes it
    // run once, not again each time the talk returns to this node.
    RunNodeAction(node.action);
    node.action.clear();
}

bool FriendDialog::OnMouseInside(float dt, const int point[2]) {
    if (LevelGone()) {
        return true;
    }
    PassInputToChildren(dt, point);
    if (closeRequested || nodeWanted == nodeShown) {
        return true;
    }
    // Buttons go before the links they point to, and both before the new set is built.
    for (Menu* child : children) {
        delete child;
    }
    children.clear();
    choiceButtons.clear();
    links.clear();
    BuildChoiceButtons(nodeWanted);
    return true;
}

bool FriendDialog::Draw() {
    if (LevelGone()) {
        return true;
    }
    Menu::Draw();
    const Conversation* c = FindConversation();
    auto it = c->nodes.find(nodeShown);
    if (it != c->nodes.end() && !it->second.text.empty() && RendererInstance) {
        RendererInstance->QueueText(wrapWidth, 0, static_cast<float>(left + 37),
                                    static_cast<float>(top + 130), 0xFFFFFFFFu, it->second.text.c_str(), 0);
    }
    if (portraitTexture != -1) {
        QueueQuad(portrait);
    }
    QueueQuad(background);
    return true;
}

void FriendDialog::EndTalk() {
    DebugPrint("Setting Delete flag on menu\n");
    // The window is only marked, not deleted, because this runs from the callbacks of its own
    // buttons.
    closeRequested = true;
    if (gServices) {
        gServices->Unpause();
    }
    if (FriendPenguin* pal = FindFriend()) {
        pal->dialogueOpened = false;
    }
}

void OpenFriendDialog(int conversationId, Creature* friendCreature) {
    const Conversation* c = gConversationTable ? gConversationTable->Find(conversationId) : nullptr;
    if (!c || c->nodes.empty()) {
        DebugPrint(("The friend has nothing to say: conversation " + std::to_string(conversationId) +
                    " holds no nodes")
                       .c_str());
        // Nothing opened, so nothing will clear the flag the click set.
        if (FriendPenguin* pal = AsFriend(friendCreature)) {
            pal->dialogueOpened = false;
        }
        return;
    }
    // The old window leaves the manager before it is deleted, so the manager is not left with a
    // dangling pointer; its destructor then clears CurrentFriendDialog.
    if (FriendDialog* old = CurrentFriendDialog) {
        if (gMenuManager && gMenuManager->IsRegistered(old)) {
            gMenuManager->Remove(old);
        }
        delete old;
    }
    CurrentFriendDialog = new FriendDialog(150, 50, conversationId, friendCreature, -1, nullptr);
}

float OnDialogueChoice(void* user) {
    const auto* link = static_cast<const FriendDialog::ChoiceLink*>(user);
    FriendDialog* dialog = link->dialog;
    const DialogueChoice* choice = dialog->ChoiceAt(link->index);
    if (!choice) {
        dialog->closeRequested = true;
        return 0.0f;
    }
    FriendPenguin* pal = dialog->FindFriend();
    // Only 's' stays in the window, returning before EndTalk. The other kinds, unknown ones
    // included, close it; 'q' does so even when AcceptQuest turns the quest down.
    switch (choice->kind) {
        case 's':
            dialog->nodeWanted = choice->target;
            return 0.0f;
        case 'c':
        case 'f':
            if (pal) {
                pal->friendMode = 0;
            }
            break;
        case 'h':
            if (pal) {
                pal->friendMode = 1;
            }
            break;
        case 'k':
        case 'x':
            if (pal) {
                pal->friendMode = 2;
            }
            break;
        case 'q':
            AcceptQuest(*choice);
            break;
        default:
            break;
    }
    dialog->EndTalk();
    return 0.0f;
}

void RunNodeAction(const std::string& action) {
    if (action == "cICE_BREATH" && gPlayerState) {
        gPlayerState->CharmSlots[1] = kIceBreath;
    }
}

bool AcceptQuest(const DialogueChoice& choice) {
    PlayerState* p = gPlayerState;
    if (!p) {
        return false;
    }
    // A damaged count is brought into range before it is used as an index: -3 writes slot 0 and
    // leaves a count of 1, and one above kMaxQuests counts as a full log.
    const int count = std::clamp<int>(p->QuestCount, 0, kMaxQuests);
    const auto id = static_cast<int32_t>(choice.questNumber);
    if (count >= kMaxQuests) {
        DebugPrint("The quest log is full; the quest is not taken");
        return false;
    }
    if (p->CompletedQuests.count(id) != 0) {
        DebugPrint(("Quest " + std::to_string(id) + " is already done").c_str());
        return false;
    }
    TakeQuest(choice, p->Quests[count]);
    p->QuestCount = count + 1;
    return true;
}
