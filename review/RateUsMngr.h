// The rate-us reminder: a small window on set launches that invites a parent to rate the app in the store.
#pragma once

#include "platform/engine/Behaviour.h"

namespace tt {

class RateUsMngr : public BehaviourOf<RateUsMngr> {
public:
    static const ClassInfo& Table();

    // Set by code.
    int sessionCount = 0;
    // Authored: set by the screen file.
    ObjectRef rateUsPanel;
    ObjectRef popUpBackGround;
    ObjectRef rateUsFinalButton;
    // The object whose PanelQueue gives the window its turn among the grown-ups' panels; none:
    // the window comes as soon as it is due.
    ObjectRef panelQueue;

    void OnStart() override;

    // The store button: no reminder ever again, then the store page opens and the window closes.
    void LoadReviewWebsite();
    // The close control: hides the window; later launches still remind.
    void CloseRateUsWindow();

private:
    void RateUsCheck();
    void RateUs();
    void ShowRateUsButton();
};

}  // namespace tt
