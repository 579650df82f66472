declare
  a number := 1.5;
  b constant varchar2(10) := 'x';
  d boolean := true;
  e clob;
begin
  e := b || a;
  if d then :o := e; elsif a > 2 then null; else :o := null; end if;
end;