#include "sdk/cloud/CloudSdk.h"

#include "sdk/core/DataFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Number.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "sdk/core/ServiceConfig.h"

namespace sdk {

namespace {

constexpr std::pair<DependencyStatus, std::string_view> kStatusNames[] = {
    {DependencyStatus::Available, "available"},
    {DependencyStatus::Disabled, "disabled"},
    {DependencyStatus::Invalid, "invalid"},
    {DependencyStatus::Missing, "missing"},
    {DependencyStatus::PermissionDenied, "permission"},
    {DependencyStatus::UpdateRequired, "update-required"},
    {DependencyStatus::Updating, "updating"},
    {DependencyStatus::Other, "other"},
};

enum class FetchOutcome { Success, Failure, Pending, Cancelled, Faulted };

// Unknown text counts as success, so a misspelt outcome does not make a fetch fail.
FetchOutcome OutcomeFromText(std::string_view t) {
    if (t == "failure") return FetchOutcome::Failure;
    if (t == "pending") return FetchOutcome::Pending;
    if (t == "cancelled") return FetchOutcome::Cancelled;
    if (t == "faulted") return FetchOutcome::Faulted;
    return FetchOutcome::Success;
}

FetchFailure ReasonFromText(std::string_view t) {
    if (t == "throttled") return FetchFailure::Throttled;
    if (t == "invalid") return FetchFailure::Invalid;
    return FetchFailure::Error;
}

}  // namespace

std::string_view ToString(DependencyStatus status) {
    for (auto& [s, name] : kStatusNames)
        if (s == status) return name;
    return "other";
}

// The match is exact: "updating" gives Updating, but "Updating" gives Other.
DependencyStatus DependencyStatusFromText(std::string_view text) {
    for (auto& [s, name] : kStatusNames)
        if (name == text) return s;
    return DependencyStatus::Other;
}

// Booleans are handled here because AsNumber leaves them empty: true gives 1 here but no number
// there. The null value that Value returns for an unknown key ends as 0.
double RemoteValue::AsDouble() const {
    if (m_Value.is_boolean()) return m_Value.get<bool>() ? 1.0 : 0.0;
    return AsNumber().value_or(0.0);
}

std::optional<double> RemoteValue::AsNumber() const {
    if (m_Value.is_number()) return m_Value.get<double>();
    if (m_Value.is_string()) {
        double d = 0;
        if (zq::ParseDouble(m_Value.get_ref<const std::string&>(), d)) return d;
    }
    return std::nullopt;
}

// ---- the remote configuration service ---------------------------------------------------------

struct RemoteConfig::Response {
    FetchOutcome outcome = FetchOutcome::Success;
    FetchFailure reason = FetchFailure::Error;
    Json values = Json::object();
    double throttleSeconds = 3600;
};

// How a landed fetch ends. Completed alone does not mean there are values to apply: a pending
// fetch completes with fetched false, so callers must look at that flag.
struct RemoteConfig::Landing {
    TaskOutcome outcome = TaskOutcome::Completed;
    std::string error;
    bool fetched = false;  // the server's values are now the fetched ones
};

// Runs while the owning CloudSdk is still being constructed, when only its clock exists, so Load
// must not use the owner's requests or worker.
RemoteConfig::RemoteConfig(CloudSdk& owner) : m_Owner(owner) { Load(); }

void RemoteConfig::SetDefaults(const RemoteDefaults& defaults) {
    if (ServiceConfig::Get().Flag("cloud.defaults_fail", false)) {
        zq::Trace::Emit("cloud", {{"op", "defaults"}, {"refused", true}});
        throw CloudError("the remote configuration refused the defaults");
    }
    // Replaces the whole set, so defaults from an earlier call do not linger. A refusal throws
    // before this point and leaves the earlier set in place.
    m_Defaults = defaults;
    Json keys = Json::array();
    for (auto& [k, v] : defaults) keys.push_back(k);
    zq::Trace::Emit("cloud", {{"op", "defaults"}, {"keys", keys}});
}

RemoteConfig::Response RemoteConfig::Snapshot() const {
    // Read here, on the main thread, when the request is made: the configuration may change under
    // a script's `service` line while the worker runs.
    const ServiceConfig& c = ServiceConfig::Get();
    Response r;
    r.outcome = OutcomeFromText(c.Text("cloud.fetch.outcome", "success"));
    r.reason = ReasonFromText(c.Text("cloud.fetch.reason", "error"));
    // Anything but an object is ignored, which leaves an empty set; a successful fetch then
    // fetches no values.
    if (const Json* v = c.Find("cloud.remote"); v && v->is_object()) r.values = *v;
    r.throttleSeconds = c.Number("cloud.fetch.throttle_seconds", 3600);
    return r;
}

// Only the response is fixed at the time of the call. Throttling and the age of the last fetch are
// judged in Land at the due frame, so even a fetch answered from the cache takes the full latency.
FetchTask RemoteConfig::Fetch(std::chrono::milliseconds maxAge) {
    Response asked = Snapshot();
    const double latency = ServiceConfig::Get().Number("cloud.fetch.latency", 1.0);
    return m_Owner.Launch<NoResult, Response>(
        latency, [asked] { return asked; },
        [this, maxAge](const Response& r) {
            Landing l = Land(r, maxAge);
            return CloudSdk::Ending<NoResult>{l.outcome, {}, l.error};
        });
}

ApplyTask RemoteConfig::FetchAndApply() {
    Response asked = Snapshot();
    const double latency = ServiceConfig::Get().Number("cloud.fetch.latency", 1.0);
    return m_Owner.Launch<bool, Response>(
        latency, [asked] { return asked; },
        [this](const Response& r) {
            // A zero age skips the cached branch, so this asks the server unless a throttling
            // window is open.
            Landing l = Land(r, std::chrono::milliseconds(0));
            CloudSdk::Ending<bool> e{l.outcome, false, l.error};
            // Applying happens on the main thread before the task ends, so a continuation already
            // finds the new values in place. Without fetched values the result stays false.
            if (l.fetched) e.value = Apply();
            return e;
        });
}

// Settles a fetch on the main thread: an open throttling window wins, then a recent enough
// success, then the configured outcome. It changes the fetch information and the fetched values
// but leaves the applied ones to Apply.
RemoteConfig::Landing RemoteConfig::Land(const Response& r, std::chrono::milliseconds maxAge) {
    const int64_t now = m_Owner.Clock().NowMs();
    Landing l;
    std::string traced;
    // The window is over once the clock reaches its end, since the comparison is strict. It was
    // possibly set by an earlier run, as Load restores it.
    if (m_Info.throttledUntilMs > now) {
        // Still inside an earlier throttling window: the server is not asked at all.
        m_Info.status = FetchStatus::Failure;
        m_Info.failure = FetchFailure::Throttled;
        l = {TaskOutcome::Faulted, "fetch throttled", false};
        traced = "throttled";
    } else if (maxAge.count() > 0 && m_Info.fetchTimeMs > 0 && now - m_Info.fetchTimeMs < maxAge.count()) {
        l = {TaskOutcome::Completed, {}, true};
        traced = "cached";
    } else {
        switch (r.outcome) {
            case FetchOutcome::Success:
                m_Fetched = r.values;
                m_Info.status = FetchStatus::Success;
                m_Info.failure = FetchFailure::None;
                m_Info.fetchTimeMs = now;
                l = {TaskOutcome::Completed, {}, true};
                traced = "success";
                break;
            case FetchOutcome::Failure:
                m_Info.status = FetchStatus::Failure;
                m_Info.failure = r.reason;
                // 3600 seconds move the end to now + 3600000 ms. A negative setting counts as
                // zero, and the window is then over at once.
                if (r.reason == FetchFailure::Throttled)
                    m_Info.throttledUntilMs = now + static_cast<int64_t>(std::max(0.0, r.throttleSeconds) * 1000.0);
                l = {TaskOutcome::Faulted, "fetch failed", false};
                traced = r.reason == FetchFailure::Throttled ? "throttled"
                         : r.reason == FetchFailure::Invalid ? "invalid"
                                                             : "failure";
                break;
            case FetchOutcome::Pending:
                m_Info.status = FetchStatus::Pending;
                l = {TaskOutcome::Completed, {}, false};
                traced = "pending";
                break;
            case FetchOutcome::Cancelled:
                // Cancelling leaves the information on the last fetch as it was.
                l = {TaskOutcome::Cancelled, {}, false};
                traced = "cancelled";
                break;
            case FetchOutcome::Faulted:
                m_Info.status = FetchStatus::Failure;
                m_Info.failure = FetchFailure::Error;
                l = {TaskOutcome::Faulted, "fetch request faulted", false};
                traced = "faulted";
                break;
        }
    }
    zq::Trace::Emit("cloud", {{"op", "fetch"}, {"outcome", traced}});
    Save();
    return l;
}

bool RemoteConfig::Apply() {
    // Compared before the copy, which would make both sides equal. The copy replaces the whole
    // set: a key the server no longer holds falls back to its default.
    const bool changed = m_Applied != m_Fetched;
    m_Applied = m_Fetched;
    zq::Trace::Emit("cloud", {{"op", "apply"}, {"changed", changed}});
    Save();
    return changed;
}

RemoteValue RemoteConfig::Value(std::string_view key) const {
    const std::string k(key);
    if (auto it = m_Applied.find(k); it != m_Applied.end()) return {*it, ValueSource::Remote};
    if (auto it = m_Defaults.find(k); it != m_Defaults.end()) return {it->second, ValueSource::Default};
    return {};
}

void RemoteConfig::Load() {
    m_File = DataFile("remote_config.json");
    Json j;
    constexpr const char* kFresh = "starting without applied values";
    if (m_File.Load(j, kFresh) != DataFile::Read::Ok) return;
    const auto applied = j.find("applied");
    const auto throttled = j.find("throttledUntil");
    // Both entries are checked before either is taken, so a bad file changes no state. A missing
    // entry is fine and keeps its initial value.
    if ((applied != j.end() && !applied->is_object()) || (throttled != j.end() && !throttled->is_number_integer())) {
        m_File.SetAside("\"applied\" must be an object and \"throttledUntil\" a whole number", kFresh);
        return;
    }
    if (applied != j.end()) m_Applied = *applied;
    if (throttled != j.end()) m_Info.throttledUntilMs = throttled->get<int64_t>();
}

void RemoteConfig::Flush() {
    if (!m_Unsaved) return;
    m_Unsaved = false;
    m_File.Save(Json{{"applied", m_Applied}, {"throttledUntil", m_Info.throttledUntilMs}});
}

// ---- the SDK ----------------------------------------------------------------------------------

CloudSdk::CloudSdk() = default;

CloudSdk::~CloudSdk() {
    // Requests not yet due end with the run: nobody is left to hear of them.
    if (m_Worker) {
        {
            std::lock_guard lock(m_Worker->mutex);
            // Set under the mutex, so the worker cannot miss it between testing its condition and
            // going to sleep. The join must come before the Worker is released, because the thread
            // uses it through a raw pointer.
            m_Worker->quit = true;
        }
        m_Worker->wake.notify_all();
        if (m_Worker->thread.joinable()) m_Worker->thread.join();
    }
    // Writes changes made since the last step end.
    m_Remote.Flush();
}

void CloudSdk::Worker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

CloudSdk::Worker* CloudSdk::StartedWorker() {
    // A failed start is remembered and not tried again; Launch then ends requests on the main
    // thread.
    if (m_Worker || m_NoWorker) return m_Worker.get();
    auto worker = std::make_shared<Worker>();
    try {
        // The thread holds the worker itself, not the SDK: it may outlive neither.
        worker->thread = std::thread([w = worker.get()] {
            std::unique_lock lock(w->mutex);
            while (true) {
                w->wake.wait(lock, [&] { return w->quit || !w->jobs.empty(); });
                // Quitting comes before the queue, so jobs still waiting are dropped.
                if (w->quit) return;
                std::function<void()> job = std::move(w->jobs.front());
                w->jobs.pop_front();
                // The lock is released while the job runs, so that the main thread can post
                // meanwhile.
                lock.unlock();
                job();
                lock.lock();
            }
        });
    } catch (const std::system_error&) {
        m_NoWorker = true;
        return nullptr;
    }
    // Stored only after the thread has started, so a failed start leaves m_Worker null.
    m_Worker = std::move(worker);
    return m_Worker.get();
}

CloudSdk& CloudSdk::Get() { return zq::Engine::Current().System<CloudSdk>(); }

DependencyTask CloudSdk::CheckDependencies() {
    // Copied into the closure, so the worker does not read the configuration itself.
    const std::string asked = ServiceConfig::Get().Text("cloud.dependencies", "available");
    const double latency = ServiceConfig::Get().Number("cloud.check_latency", 0.5);
    return Launch<DependencyStatus, DependencyStatus>(
        latency, [asked] { return DependencyStatusFromText(asked); },
        [](const DependencyStatus& status) {
            zq::Trace::Emit("cloud", {{"op", "dependencies"}, {"status", std::string(ToString(status))}});
            return Ending<DependencyStatus>{TaskOutcome::Completed, status, {}};
        });
}

// A frame of zero or negative length does not move time, but requests already due still land.
void CloudSdk::TickDevice(double deviceSeconds) {
    if (deviceSeconds > 0) {
        m_DeviceSeconds += deviceSeconds;
        m_Clock.Advance(deviceSeconds);
    }
    // Land what has come due, earliest first, requests made in the same moment in their order.
    constexpr double kSlack = 1e-9;  // device time is a sum of frame lengths
    while (true) {
        auto due = m_Requests.end();
        for (auto it = m_Requests.begin(); it != m_Requests.end(); ++it) {
            // Ten frames of 0.1 add up to just under 1.0; without the slack, a request due at 1.0
            // would land a frame late.
            if ((*it)->due > m_DeviceSeconds + kSlack) continue;
            if (due == m_Requests.end() || (*it)->due < (*due)->due ||
                ((*it)->due == (*due)->due && (*it)->order < (*due)->order))
                due = it;
        }
        if (due == m_Requests.end()) return;
        std::unique_ptr<Request> request = std::move(*due);
        // Removed before landing, so PendingRequests no longer counts it while its continuations
        // run; the local pointer keeps its closure alive.
        m_Requests.erase(due);
        request->land();
    }
}

}  // namespace sdk
