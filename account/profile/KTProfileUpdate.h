#pragma once

#include "account/profile/KTModifiModel.h"

#include <functional>

// The profile update ("Api/User/updateuserInfo") that the profile and
// signature editors send. It belongs to no screen: edits are sent one after
// another, each built from the stored record as the edit before it left it,
// and each answer is stored whether or not the screen that asked is still
// open. So closing an editor before the answer keeps the edit, and a later
// edit never sends an older value back. An edit belongs to the account stored
// when it was made: if that account has gone by its turn (logged out, another
// account stored), it is dropped without a word and `done` gets false.
class KTProfileUpdate {
public:
    static constexpr const char* kUpdatePath = "Api/User/updateuserInfo";

    // Sets the one field that changes; the other profile fields and the
    // token come from the stored record when the edit is sent.
    using Change = std::function<void(KTModifiModel&)>;
    // Runs on the main thread with the edit's outcome, after a success has
    // been stored and a failure's "修改失败" shown.
    using Done = std::function<void(bool ok)>;

    static void send(Change change, Done done);

    // All five fields from the stored record.
    static KTModifiModel modelFromAccount();
};
