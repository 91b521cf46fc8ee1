/*
 * Stands in for the window by keeping two logs: the set-up calls go to a list the test owns, while
 * showing, sizing and similar requests go to the fake's own list. Callbacks handed in are kept in
 * public fields for the test to run. Visibility and focus are plain fields that the requests never
 * change.
 */
#pragma once

#include <QStringList>
#include <functional>
#include <vector>

#include "core/config/window/window_control.h"

// Records every window request in order; the ready callbacks run when the test says so.
class FakeWindowControl : public WindowControl {
public:
    explicit FakeWindowControl(QStringList& events) : events(events) {}

    QCoro::Task<> ensureInitialized() override {
        events << "window.ensureInitialized";
        // Runs after the event is logged, so whatever the hook adds to the same list comes second.
        if (onEnsureInitialized) onEnsureInitialized();
        co_return;
    }
    void doWhenWindowReady(std::function<void()> callback) override {
        events << "window.doWhenWindowReady";
        frameReady = std::move(callback);
    }
    void setPreventClose(bool prevent) override {
        // The flag is written as a number: true gives "window.setPreventClose(1)".
        events << QString("window.setPreventClose(%1)").arg(prevent);
        preventClose = prevent;
    }
    bool isPreventClose() const override { return preventClose; }
    void setCloseListener(std::function<void()> listener) override {
        closeListener = std::move(listener);
    }
    void waitUntilReadyToShow(std::function<QCoro::Task<>()> callback) override {
        events << "window.waitUntilReadyToShow";
        readyToShow = std::move(callback);
    }
    // Leaves `visible` as it is; only setVisible changes it and tells the listener.
    QCoro::Task<> show() override { return record("show"); }
    QCoro::Task<> hide() override { return record("hide"); }
    QCoro::Task<> focus() override { return record("focus"); }
    QCoro::Task<> setMinimumSize(QSize s) override {
        return record(QString("min %1x%2").arg(s.width()).arg(s.height()));
    }
    QCoro::Task<> setMaximumSize(QSize s) override {
        return record(QString("max %1x%2").arg(s.width()).arg(s.height()));
    }
    QCoro::Task<> setSize(QSize s) override {
        return record(QString("size %1x%2").arg(s.width()).arg(s.height()));
    }
    QCoro::Task<> center() override { return record("center"); }
    QCoro::Task<> setResizable(bool r) override { return record(QString("resizable %1").arg(r)); }
    QCoro::Task<> setAsFrameless() override { return record("frameless"); }
    QCoro::Task<> minimize() override { return record("minimize"); }
    QCoro::Task<> setSkipTaskbar(bool skip) override {
        return record(QString("skipTaskbar %1").arg(skip));
    }
    bool isVisible() const override { return visible; }
    bool isFocused() const override { return focused; }
    void setVisibilityListener(std::function<void(bool)> listener) override {
        visibilityListener = std::move(listener);
    }
    // Hides or shows the window as the user would, telling the listener.
    void setVisible(bool value) {
        visible = value;
        // The listener is told on each call, even when the value stays the same.
        if (visibilityListener) visibilityListener(value);
    }

    // Held by reference, so the list must outlive the fake.
    QStringList& events;
    QStringList calls;  // what the ready callbacks did
    std::function<void()> frameReady;
    std::function<QCoro::Task<>()> readyToShow;
    std::function<void()> onEnsureInitialized;
    std::function<void()> closeListener;
    bool preventClose = false;
    bool focused = true;
    bool visible = true;
    std::function<void(bool)> visibilityListener;

private:
    // A QCoro task starts running when called, so the request is logged even before the returned
    // task is awaited. The string is taken by value so that it lives in the coroutine frame.
    QCoro::Task<> record(QString call) {
        calls << call;
        co_return;
    }
};
