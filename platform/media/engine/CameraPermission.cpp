/*
 * Scripted camera permission shared by the process: a mutex-guarded singleton holding the status,
 * the answer to give, whether requests are held, a request counter and the held completions. The
 * status comes lazily from VELTORA_CAMERA_PERMISSION on first use, unless setStatus or reset
 * already set it. request decides under the lock and posts the completion to the main queue after
 * unlocking; while holding, undetermined requests wait for answerPendingRequests.
 */
#include "platform/media/engine/CameraPermission.h"

#include "platform/core/time/MainQueue.h"

#include <QString>
#include <mutex>
#include <vector>

namespace kit {

namespace {

struct State {
    std::mutex mutex;
    bool loaded = false;
    CameraPermission::Status status = CameraPermission::Status::NotDetermined;
    // The answer an undetermined request turns into a status.
    bool answer = true;
    bool hold = false;
    int requests = 0;
    std::vector<std::function<void(bool)>> pending;

    void load()
    {
        // setStatus and reset mark the state loaded, so a later first read does not replace
        // scripted state with the environment's.
        if (loaded)
            return;
        loaded = true;
        const QString v = qEnvironmentVariable("VELTORA_CAMERA_PERMISSION").toLower();
        // Any other value, or none, leaves the status NotDetermined.
        if (v == QLatin1String("authorized"))
            status = CameraPermission::Status::Authorized;
        else if (v == QLatin1String("denied"))
            status = CameraPermission::Status::Denied;
        else if (v == QLatin1String("restricted"))
            status = CameraPermission::Status::Restricted;
    }
};

State& state()
{
    static State s;
    return s;
}

void finish(std::function<void(bool)> completion, bool granted)
{
    // Completions always go through the main queue, never inline, even when the answer is already
    // known; a null completion is dropped.
    if (completion)
        MainQueue::async([completion = std::move(completion), granted] { completion(granted); });
}

} // namespace

CameraPermission::Status CameraPermission::status()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.load();
    return s.status;
}

void CameraPermission::request(std::function<void(bool)> completion)
{
    auto& s = state();
    bool granted;
    {
        std::lock_guard lock(s.mutex);
        s.load();
        ++s.requests;
        // Requests are held only while undetermined; a decided status answers immediately.
        if (s.status == Status::NotDetermined && s.hold) {
            s.pending.push_back(std::move(completion));
            return;
        }
        // The first request decides for good: with answer false the status becomes Denied, and a
        // later setRequestAnswer(true) no longer changes it.
        if (s.status == Status::NotDetermined)
            s.status = s.answer ? Status::Authorized : Status::Denied;
        granted = s.status == Status::Authorized;
    }
    finish(std::move(completion), granted);
}

void CameraPermission::setStatus(Status status)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.loaded = true;
    s.status = status;
}

void CameraPermission::setRequestAnswer(bool granted)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.answer = granted;
}

void CameraPermission::setHoldsRequests(bool hold)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.hold = hold;
}

void CameraPermission::answerPendingRequests(bool granted)
{
    auto& s = state();
    std::vector<std::function<void(bool)>> pending;
    {
        std::lock_guard lock(s.mutex);
        // The given answer applies only if still undetermined; if setStatus authorized meanwhile,
        // answerPendingRequests(false) still grants the held requests.
        if (s.status == Status::NotDetermined)
            s.status = granted ? Status::Authorized : Status::Denied;
        granted = s.status == Status::Authorized;
        pending.swap(s.pending);
    }
    for (auto& c : pending)
        finish(std::move(c), granted);
}

int CameraPermission::requestCount()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.requests;
}

void CameraPermission::reset()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Marked loaded so the environment is not read again; held completions are discarded without
    // being called.
    s.loaded = true;
    s.status = Status::NotDetermined;
    s.answer = true;
    s.hold = false;
    s.requests = 0;
    s.pending.clear();
}

} // namespace kit
