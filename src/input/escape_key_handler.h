#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/delegate.h"

namespace legion {

// What a back press runs: a method of a live object, compared by object and method.
using DelEscapeKey = Delegate<>;

// The back key's stack of handlers, on Android (where the back key arrives as escape) and on
// the desktop (the Escape key): a press runs the handler pushed last and pops it. One instance
// lives for the whole run; a copy brought in later by a scene removes its own object.
class EscapeKeyHandler : public Component {
public:
    static EscapeKeyHandler* Instance;

    void AddEscapeMethod(const DelEscapeKey& del);
    // Removes the lowest occurrence of del, if there is one.
    void RemoveEscapeMethode(const DelEscapeKey& del);
    void ClearEscapeDelList();

    // The stack from bottom to top.
    const std::vector<DelEscapeKey>& EscapeKeyDelegateList() const { return escapeKeyDelegateList; }

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    std::vector<DelEscapeKey> escapeKeyDelegateList;
};

}  // namespace legion
