#pragma once
#include "selection/selection_engine.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace wn {

// Runs the engine's scans on a worker thread, one at a time, and hands their results to the
// thread that owns the scanner. A newer request supersedes the older one: the older scan is
// told to stop and its result is never delivered, so results cannot arrive out of order.
// The engine's connection is used only by the worker while a scan runs.
class SelectionScanner final : public QObject
{
    Q_OBJECT
public:
    explicit SelectionScanner(SelectionEngine& engine, QObject* parent = nullptr);
    // Stops and waits for a scan still running.
    ~SelectionScanner() override;

    void start(const SelectionRequest& request);
    // Stops the running scan and returns once the worker has let go of the engine; nothing
    // of that scan is delivered.
    void cancel();
    // From start() until finished() or cancel().
    bool isRunning() const { return running_; }

signals:
    // The fraction done (0..1), a few times a second at most.
    void progress(double fraction);
    // The engine has adopted the scan (its lists are those of the result, as its status says).
    void finished(const wn::SelectionResult& result);

private:
    void deliver(quint64 generation, SelectionEngine::Scan&& scan);

    SelectionEngine& engine_;
    QThreadPool pool_;
    std::shared_ptr<std::atomic<bool>> stop_;
    quint64 generation_ = 0;
    bool running_ = false;
};

} // namespace wn
