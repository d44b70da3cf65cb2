#pragma once
// Stand-in for the cloud SDK: a check of the SDK's dependencies on the device and the remote
// configuration service (defaults, fetch, fetch-and-apply, the information on the last fetch and
// value look-up). One per engine, that is per application run.
//
// Requests really finish on a worker thread, with their continuations running there. Which frame
// they finish in is fixed by the device clock, not by the worker's speed: a request is due a
// configured latency of device seconds after it was made, and TickDevice, called by the app once
// per device frame on the main thread, lands every request that has come due, waiting for its
// worker if the worker is late. So a headless run is repeatable frame for frame. One worker,
// started with the first request and kept for the run, serves every request: it builds a
// response as soon as the request is made, long before it is due, and finishes the task when the
// request lands. Everything but
// Task is for the main thread only; a continuation must not call back into the SDK.
//
// Configuration ("cloud.*" of the service configuration, read when a request is made):
//   cloud.dependencies            "available" (default), "disabled", "invalid", "missing",
//                                 "permission", "update-required", "updating" or "other"
//   cloud.check_latency           device seconds until the dependency check ends (0.5)
//   cloud.defaults_fail           true: installing defaults fails with a CloudError (false)
//   cloud.remote                  object: the values the server holds ({})
//   cloud.fetch.outcome           "success" (default), "failure", "pending", "cancelled", "faulted"
//   cloud.fetch.reason            reason of a failure: "error" (default), "throttled", "invalid"
//   cloud.fetch.throttle_seconds  how long a throttled fetch keeps later fetches refused (3600)
//   cloud.fetch.latency           device seconds until a fetch ends (1.0)
//   cloud.clock_start             the device calendar's start, ms since the Unix epoch (DeviceClock)
//
// The applied values and the end of a throttling window are kept in remote_config.json in the
// data dir, so a later start sees what an earlier one applied.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "sdk/cloud/DeviceClock.h"
#include "sdk/cloud/Task.h"
#include "sdk/core/DataFile.h"

namespace sdk {

using Json = nlohmann::json;

struct CloudError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class DependencyStatus {
    Available,
    Disabled,
    Invalid,
    Missing,
    PermissionDenied,
    UpdateRequired,
    Updating,
    Other
};
// "available", "disabled", … as in the configuration.
std::string_view ToString(DependencyStatus status);
DependencyStatus DependencyStatusFromText(std::string_view text);  // unknown text gives Other

using DependencyTask = Task<DependencyStatus>;
using FetchTask = Task<NoResult>;
using ApplyTask = Task<bool>;  // whether the applied values changed

enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailure { None, Invalid, Throttled, Error };

struct FetchInfo {
    FetchStatus status = FetchStatus::Pending;  // nothing fetched yet in this run
    FetchFailure failure = FetchFailure::None;
    int64_t throttledUntilMs = 0;  // device time until which fetches are refused
    int64_t fetchTimeMs = 0;       // device time of the last successful fetch; 0 for none
};

enum class ValueSource { Static, Default, Remote };

class RemoteValue {
public:
    RemoteValue() = default;
    RemoteValue(Json value, ValueSource source) : m_Value(std::move(value)), m_Source(source) {}
    // Numbers as they are, numeric text parsed, true/false as 1/0; anything else 0.
    double AsDouble() const;
    // The value as a number when it is one (or numeric text); empty for anything else, so that a
    // caller can tell a remote 0 from a value that is no number at all.
    std::optional<double> AsNumber() const;
    ValueSource Source() const { return m_Source; }

private:
    Json m_Value;
    ValueSource m_Source = ValueSource::Static;
};

using RemoteDefaults = std::map<std::string, Json>;

class CloudSdk;

class RemoteConfig {
public:
    explicit RemoteConfig(CloudSdk& owner);

    void SetDefaults(const RemoteDefaults& defaults);  // throws CloudError when so configured
    // Asks the server unless a successful fetch is younger than `maxAge`; zero always asks.
    FetchTask Fetch(std::chrono::milliseconds maxAge);
    // Fetches and, if that succeeds, applies what was fetched.
    ApplyTask FetchAndApply();
    const FetchInfo& LastFetch() const { return m_Info; }
    // The applied value of `key`, else its default, else a static zero value.
    RemoteValue Value(std::string_view key) const;

private:
    friend class CloudSdk;
    struct Response;
    struct Landing;
    Response Snapshot() const;
    Landing Land(const Response& response, std::chrono::milliseconds maxAge);
    bool Apply();
    void Load();
    // Gathered: the file is written at the end of the frame step, or when the SDK goes.
    void Save() { m_Unsaved = true; }
    void Flush();

    CloudSdk& m_Owner;
    RemoteDefaults m_Defaults;
    Json m_Fetched = Json::object();
    Json m_Applied = Json::object();
    FetchInfo m_Info;
    bool m_Unsaved = false;
    DataFile m_File;
};

class CloudSdk : public zq::EngineSystem {
public:
    CloudSdk();
    ~CloudSdk() override;

    // The stand-in of the current engine, made on first use.
    static CloudSdk& Get();

    // Checks (and repairs what it can of) the SDK's dependencies on the device.
    DependencyTask CheckDependencies();
    RemoteConfig& Remote() { return m_Remote; }

    // One device frame of `deviceSeconds`, on the main thread.
    void TickDevice(double deviceSeconds);
    void OnStepEnd() override { m_Remote.Flush(); }
    double DeviceSeconds() const { return m_DeviceSeconds; }
    size_t PendingRequests() const { return m_Requests.size(); }
    DeviceClock& Clock() { return m_Clock; }

private:
    friend class RemoteConfig;

    template <class T>
    struct Ending {
        TaskOutcome outcome = TaskOutcome::Completed;
        T value{};
        std::string error;
    };
    struct Handshake {
        std::mutex mutex;
        std::condition_variable changed;
        bool responseReady = false;
        bool finished = false;
    };
    struct Request {
        uint64_t order = 0;
        double due = 0;
        std::function<void()> land;  // main thread, at the due frame
    };
    // The worker thread and the jobs waiting for it, in order.
    struct Worker {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> jobs;
        bool quit = false;
        std::thread thread;
        void Post(std::function<void()> job);
    };
    // The worker, started on first use; null when no thread can be had.
    Worker* StartedWorker();

    // `work` builds the response on the worker; `land` applies it to the stand-in's state on the
    // main thread at the due frame and says how the request ends; the worker then ends the task.
    template <class T, class R>
    Task<T> Launch(double latency, std::function<R()> work, std::function<Ending<T>(const R&)> land);

    DeviceClock m_Clock{"cloud"};
    RemoteConfig m_Remote{*this};
    std::vector<std::unique_ptr<Request>> m_Requests;
    std::shared_ptr<Worker> m_Worker;
    bool m_NoWorker = false;  // a thread could not be had: requests end on the main thread
    uint64_t m_NextOrder = 0;
    double m_DeviceSeconds = 0;
};

template <class T, class R>
Task<T> CloudSdk::Launch(double latency, std::function<R()> work, std::function<Ending<T>(const R&)> land) {
    Task<T> task;
    auto request = std::make_unique<Request>();
    request->order = m_NextOrder++;
    request->due = m_DeviceSeconds + (latency > 0 ? latency : 0);
    if (Worker* worker = StartedWorker()) {
        auto handshake = std::make_shared<Handshake>();
        auto response = std::make_shared<R>();
        worker->Post([handshake, response, work] {
            R r = work();
            {
                std::lock_guard lock(handshake->mutex);
                *response = std::move(r);
                handshake->responseReady = true;
            }
            handshake->changed.notify_all();
        });
        std::weak_ptr<Worker> weak = m_Worker;
        request->land = [handshake, response, land, task, weak] {
            {
                std::unique_lock lock(handshake->mutex);
                handshake->changed.wait(lock, [&] { return handshake->responseReady; });
            }
            auto ending = std::make_shared<Ending<T>>(land(*response));
            auto worker = weak.lock();
            if (!worker) return;
            worker->Post([handshake, ending, task] {
                task.Finish(ending->outcome, std::move(ending->value), std::move(ending->error));
                {
                    std::lock_guard lock(handshake->mutex);
                    handshake->finished = true;
                }
                handshake->changed.notify_all();
            });
            // The continuations have run before the frame goes on.
            std::unique_lock lock(handshake->mutex);
            handshake->changed.wait(lock, [&] { return handshake->finished; });
        };
    } else {
        // No thread to be had: the request still ends at its due frame, on the main thread.
        request->land = [task, work, land] {
            Ending<T> e = land(work());
            task.Finish(e.outcome, std::move(e.value), std::move(e.error));
        };
    }
    m_Requests.push_back(std::move(request));
    return task;
}

}  // namespace sdk
