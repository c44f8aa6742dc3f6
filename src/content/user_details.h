#pragma once
#include <QString>

namespace wn {

// What the user told us about themselves; each may be empty. Only the feedback addresses
// use them.
struct UserDetails
{
    QString firstName;
    QString lastName;
    QString email;

    // First and last name with one blank between, trimmed as a whole.
    QString fullName() const;
};

UserDetails& userDetails();

} // namespace wn
