// The assistants' headless tests' message presenter: records every box as
// the headless presenter does and answers Yes/No questions with `yesNo`.
#pragma once

#include "util/HeadlessMessagePresenter.h"

#include <string>

class AnsweringPresenter : public CHeadlessMessagePresenter
{
public:
    int ShowMessageBox(const MessageBoxRequest& request) override
    {
        const int result = CHeadlessMessagePresenter::ShowMessageBox(request);
        return (request.style & MB_TYPEMASK) == MB_YESNO ? yesNo : result;
    }
    std::string Last() const { return GetMessages().empty() ? "" : GetMessages().back().text.GetString(); }
    int yesNo = IDYES;
};
