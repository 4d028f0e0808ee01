#pragma once

#include <memory>

/** A window of another application: a plain window of a client of the display of its own, which the
    framework knows nothing of. */
class ForeignWindow
{
public:
    ForeignWindow();
    ~ForeignWindow();

    /** Shows the window and gives it the system's keyboard focus, as a user's click in another
        application does; true once the display server has done both. */
    bool takeFocus();

    /** Whether the window holds the system's keyboard focus now. */
    bool hasFocus() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
