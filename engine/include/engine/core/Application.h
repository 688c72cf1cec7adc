#pragma once
// The application's lifecycle as the host reports it. The game implements the delegate; the
// host (desktop program, phone activity) calls the Application on the main thread when the
// renderer has started and when the application goes to the background or comes back.

namespace engine {

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Runs once, after the renderer started; returns whether the game could start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

class Application {
public:
    static Application& shared();

    // The delegate is not owned; it must outlive its registration.
    void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }
    ApplicationDelegate* getDelegate() const { return delegate_; }

    // Launches the game once: the first call runs the delegate's launch and returns its
    // answer; later calls (a renderer that restarts) do nothing and return false.
    bool launch();
    bool hasLaunched() const { return launched_; }

    // Forwarded to the delegate, which stops and restarts the director's frame loop itself.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return inBackground_; }

    // Back to a fresh state (for tests).
    void reset();

private:
    ApplicationDelegate* delegate_ = nullptr;
    bool launched_ = false;
    bool inBackground_ = false;
};

}  // namespace engine
