#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>

namespace testsupport
{

/** A thread of its own that runs what it is given, one call at a time, and waits for more: for tests that
    need the same thread again later (a host's UI thread that the message thread moves to and from). */
class ThreadWorker
{
public:
    ThreadWorker()
        : thread (
            [this]
            {
                std::unique_lock<std::mutex> lock (mutex);

                for (;;)
                {
                    wake.wait (lock, [this] { return job != nullptr || stopping; });

                    if (job == nullptr)
                        return;

                    job();
                    job = nullptr;
                    done.notify_all();
                }
            })
    {
    }

    ~ThreadWorker()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    /** Runs `body` on the worker's thread and returns its result once it has finished. */
    template <typename Body>
    auto run (Body body) -> decltype (body())
    {
        if constexpr (std::is_void_v<decltype (body())>)
        {
            call ([&] { body(); });
        }
        else
        {
            decltype (body()) result{};
            call ([&] { result = body(); });
            return result;
        }
    }

private:
    void call (std::function<void()> body)
    {
        std::unique_lock<std::mutex> lock (mutex);
        job = std::move (body);
        wake.notify_all();
        done.wait (lock, [this] { return job == nullptr; });
    }

    std::mutex mutex;
    std::condition_variable wake, done;
    std::function<void()> job;
    bool stopping = false;
    std::thread thread;

    ThreadWorker (const ThreadWorker&) = delete;
    ThreadWorker& operator= (const ThreadWorker&) = delete;
};

} // namespace testsupport
