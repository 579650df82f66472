variable x number
begin
  :x := 1;
end;
/
print x
create or replace procedure p as
begin
  null;
end;
/
select 1 from dual
/
-- done
exit
