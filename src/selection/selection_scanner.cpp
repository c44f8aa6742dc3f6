/*
 * Runs engine scans on a one-thread pool and hands each result to the scanner's own thread through
 * queued calls. start() and cancel() both bump a generation counter, and they set the superseded
 * scan's shared stop flag so that it ends early. Progress reports and results that carry an older
 * generation are dropped on arrival, so only the newest scan is ever adopted.
 */
#include "selection/selection_scanner.h"

namespace wn {

SelectionScanner::SelectionScanner(SelectionEngine& engine, QObject* parent) : QObject(parent), engine_(engine)
{
    // One worker: a superseded scan has stopped before the next one touches the engine.
    pool_.setMaxThreadCount(1);
}

SelectionScanner::~SelectionScanner()
{
    cancel();
}

void SelectionScanner::start(const SelectionRequest& request)
{
    if (stop_)
        stop_->store(true);
    stop_ = std::make_shared<std::atomic<bool>>(false);
    // The worker keeps its generation by value; generation_ itself is read only inside queued
    // lambdas, which run on the scanner's thread.
    const quint64 generation = ++generation_;
    running_ = true;
    pool_.start([this, request, generation, stop = stop_] {
        const auto report = [this, generation](double fraction) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, fraction] {
                    if (generation == generation_)
                        emit progress(fraction);
                },
                Qt::QueuedConnection);
            return true;
        };
        auto scan = std::make_shared<SelectionEngine::Scan>(engine_.scan(request, report, stop.get()));
        QMetaObject::invokeMethod(
            this, [this, generation, scan] { deliver(generation, std::move(*scan)); }, Qt::QueuedConnection);
    });
}

void SelectionScanner::cancel()
{
    if (stop_)
        stop_->store(true);
    stop_.reset();
    ++generation_;
    running_ = false;
    // Waiting here means the worker no longer touches the engine once cancel() returns or the
    // destructor finishes.
    pool_.waitForDone();
}

void SelectionScanner::deliver(quint64 generation, SelectionEngine::Scan&& scan)
{
    if (generation != generation_)
        return;
    running_ = false;
    stop_.reset();
    emit finished(engine_.adopt(std::move(scan)));
}

} // namespace wn
