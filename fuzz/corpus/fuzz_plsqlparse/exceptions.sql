declare v number; e exception; begin
  select sal into v from emp where empno = -1;
exception
  when no_data_found then :o := 'none';
  when others then raise_application_error(-20001, sqlerrm);
end;