Declare
  sts ku$_Status;
  le ku$_LogEntry;
  ind NUMBER;
Begin
  dbms_datapump.get_status(:hd, 8, 0, :js, sts);
  le := sts.error;
  if le is not null then
    ind := le.FIRST;
    while ind is not null loop
      :msg := :msg || le(ind).LogText;
      ind := le.NEXT(ind);
    end loop;
  end if;
end;