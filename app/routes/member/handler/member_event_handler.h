#pragma once
// Closing every open member dialog at once: one CloseMemberDialogEvent, which
// each open member dialog answers by closing the top-most route once
// (MemberDialogCloser), so the whole stack of member dialogs closes.

class MemberEventHandler
{
public:
    static void closeAllMemberPage();
};
