#pragma once

#include "standin/SampleData.h"

namespace standin {

class ApiServer;
class SamplePosts;

// The routes behind the side menu's screens: daily sign-in, the level, the
// help list (the articles WebPages serves), feedback, the about request and the terms and
// disclaimer pages; the profile update, the avatar upload (served back under
// "uploads/") and the identity-verification upload, which puts the account
// under review until SampleData::approveHostApplications().
//
// Sign-in counts consecutive calendar days; a missed day, and the day after a
// full week of seven, start the count again from 0. A sign-in adds
// kExperiencePerSignIn points and sets the level by SampleData::levelFor; its
// reply carries the new "gradeid" and "expervalue" besides the count.
//
// Replies are the envelope {"code": ..., "result": ...}: kCodeBadToken for a
// missing, unknown or expired token, kCodeRefused for what a rule refuses
// (signing twice a day, an empty feedback, a picture that is not a PNG or
// JPEG or is too large, a malformed ID number).
//
// Pictures are taken as the application sends them, a form value holding the
// bytes as "<hex hex ...>" text, or as a multipart/form-data file part.
class MenuApi {
public:
    static constexpr const char* kGetSignsPath = "Api/User/getsigns";
    static constexpr const char* kAddSignsPath = "Api/User/addsigns";
    static constexpr const char* kGradePrefix = "Api/User/getgrade/accesstoken";
    static constexpr const char* kHelpListPath = "Api/CompanyIntro/helplist";
    static constexpr const char* kFeedbackPath = "Api/CompanyIntro/feedback";
    static constexpr const char* kAboutPrefix = "Api/Setup/aboutus/accesstoken";
    static constexpr const char* kUserAgreementPath = "index.php/Home/Index/useragreement";
    static constexpr const char* kDisclaimerPath = "index.php/Home/Index/disclaimer";
    static constexpr const char* kUpdateUserInfoPath = "Api/User/updateuserInfo";
    static constexpr const char* kAvatarPath = "Api/User/Iosface";
    static constexpr const char* kAttestationPath = "Api/Anchor/Iosaccredid";
    static constexpr const char* kUploadsPrefix = "uploads";
    static constexpr int kCodeRefused = 300;
    static constexpr int kCodeBadToken = 401;
    // Largest picture taken, in bytes: what a phone uploads (a photo scaled
    // to about a thousand pixels, as JPEG) with room to spare.
    static constexpr int kMaxPictureBytes = 1024 * 1024;
    // Experience points per level and per sign-in.
    static constexpr int kExperiencePerLevel = SampleData::kExperiencePerLevel;
    static constexpr int kExperiencePerSignIn = 100;

    static void install(ApiServer& server, SampleData& data, const SamplePosts& posts);
};

} // namespace standin
